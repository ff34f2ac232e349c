// The release check against the portal on the private MariaDB server: the
// client's release row, the ways the check stops a run, the reuse of the open
// connection, and the catalogue read from the portal.
#include "release/release_check.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/error.h"
#include "release/step_result.h"
#include "support/free_port.h"
#include "support/started_window.h"

namespace {

using release::StepResult;

// Gives each test a started window with an open local connection, portal settings that lead to the
// test server, and the client code 7. A test then adjusts settings, rows or mode, builds a
// ReleaseCheck from the window's state and looks at what the check left in that state.
class ReleaseCheckOnPortal : public testsupport::StartedWindow {
 protected:
  void SetUp() override {
    StartedWindow::SetUp();
    start();
    // A fatal failure in SetUp keeps the test body from running, so a missing local connection
    // shows up here and not as a puzzling portal error later.
    ASSERT_TRUE(state().ConexaoLocal.isOpen());
    const auto& server = test_support::testServer();
    portalAddress = server.host + ":" + std::to_string(server.port);
    usePortal(portalAddress, "root", server.rootPassword);
    // Unpadded on purpose: the rows of most tests carry '007', so the check has to pad the code to
    // find them.
    fields().CodigoCliente = "7";
  }

  // The settings row's portal parameters, enciphered as the installation stores them.
  void usePortal(const std::string& address, const std::string& account, const std::string& password,
                 const std::string& basePrefix = "") {
    // Starts from the row already loaded, if there is one, so that the settings other than the
    // four portal values survive the change.
    window::SettingsRow row = state().LConfiguracoes.value_or(window::SettingsRow{});
    row.ConsultaServerIP = encipher(address);
    row.ConsultaServerUsuario = encipher(account);
    row.ConsultaServerSenha = encipher(password);
    row.ConsultaServerBase = encipher(basePrefix);
    state().LConfiguracoes = row;
  }

  // Both buttons are set, here and in selectRemovableDrive, so that a loop switching modes leaves
  // exactly one of them checked.
  void selectReleaseServer() {
    controls().RbBuscaServidorZoz.checked = true;
    controls().RbBuscaUnidadeLocal.checked = false;
  }
  void selectRemovableDrive() {
    controls().RbBuscaServidorZoz.checked = false;
    controls().RbBuscaUnidadeLocal.checked = true;
  }

  // Replaces the whole client table, so that rows of an earlier loop pass cannot match. The values
  // go into the statement as raw SQL tuples in the order of the column list, and the caller does
  // the quoting. An empty text leaves the table empty.
  void clientRows(const std::string& values) {
    sql("DELETE FROM duzivazurezeduziv.clientes");
    if (!values.empty()) {
      sql("INSERT INTO duzivazurezeduziv.clientes (id, codigo, versao_sistema, versao_bd, ScriptRodar) VALUES " +
          values);
    }
  }

  std::string portalAddress;
};

// The code counts when padded to three or to four digits, and the lowest id among those rows wins.
// For client 7, ids 1 ('7') and 6 ('00007') are passed over, and id 3 ('0007') beats id 5 ('007'),
// giving 000333. In the second case '007' has the lower id and wins. 12345 is longer than both
// paddings and stays as it is, so '012345' does not match.
TEST_F(ReleaseCheckOnPortal, TakesTheLowestIdAmongTheClientsPaddedCodes) {
  struct Case {
    const char* what;
    const char* code;
    const char* rows;
    // The versao_bd value, fourth in each tuple. It differs from row to row, so it tells which row
    // was taken.
    const char* released;
  };
  const Case cases[] = {
      {"four-digit code first", "7",
       "(1, '7', '1', '000111', NULL), (3, '0007', '1', '000333', NULL), (5, '007', '1', '000555', NULL),"
       " (6, '00007', '1', '000666', NULL)",
       "000333"},
      {"three-digit code first", "7",
       "(1, '7', '1', '000111', NULL), (4, '007', '1', '000444', NULL), (6, '0007', '1', '000666', NULL)", "000444"},
      {"long code is its own padding", "12345", "(2, '012345', '1', '000222', NULL), (4, '12345', '1', '000444', NULL)",
       "000444"},
  };
  selectReleaseServer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clientRows(c.rows);
    fields().CodigoCliente = c.code;
    release::ReleaseCheck check(release::releaseCheckContext(state()));
    // The version is expected in the field and on the label after a consultation that went on, so
    // any other result ends the test here.
    ASSERT_EQ(check.consultPortal(), StepResult::GoOn);
    EXPECT_TRUE(check.portalAnswered());
    check.setReleasedVersion();
    EXPECT_EQ(fields().VersaoLiberado, c.released);
    EXPECT_EQ(controls().LbVersaoLiberada.caption, c.released);
  }
  EXPECT_TRUE(view.boxes.empty());
}

TEST_F(ReleaseCheckOnPortal, ConnectsWithTheDecodedSettingsAndShowsOnlyTheAddress) {
  usePortal(portalAddress, "root", test_support::testServer().rootPassword, "");
  // The doubled backslashes reach MariaDB as escapes, and the server turns them into real line
  // ends. The stored script thus begins and ends with blank text and mixes CR LF with LF.
  clientRows(
      "(1, '007', '2.0.410', '000410', '\\r\\n  UPDATE a SET b = 1;\\r\\nUPDATE c SET d = 2;\\n\\nDELETE FROM e;\\r\\n "
      " ')");
  selectReleaseServer();
  // Taken before the check so that the pause during the connection can be measured on the
  // fixture's clock, at least 300 ms further down.
  const auto before = clock.elapsed();

  release::ReleaseCheck check(release::releaseCheckContext(state()));
  ASSERT_EQ(check.consultPortal(), StepResult::GoOn);

  const db::ConnectionSettings& used = state().ConexaoExterna.settings();
  EXPECT_EQ(used.server, test_support::testServer().host);
  EXPECT_EQ(used.port, test_support::testServer().port);
  EXPECT_EQ(used.account, "root");
  EXPECT_EQ(used.database, "duzivazurezeduziv");
  EXPECT_EQ(used.connectTimeout, std::chrono::seconds(5));
  EXPECT_TRUE(state().ConexaoExterna.isOpen());
  EXPECT_TRUE(fields().ConectadoRemoto);
  // The caption carries the host without port, account or database, although the address in the
  // settings includes the port.
  EXPECT_EQ(controls().LbGeral.caption, "Conectando no Servidor: " + test_support::testServer().host);
  EXPECT_GE(clock.elapsed() - before, std::chrono::milliseconds(300));
  // The text is trimmed at both ends and then split at line ends, not at semicolons, which stay in
  // the entries. The two LF in a row leave an empty entry in the middle, and it is kept.
  EXPECT_EQ(fields().ScriptsRodar,
            (std::vector<std::string>{"UPDATE a SET b = 1;", "UPDATE c SET d = 2;", "", "DELETE FROM e;"}));
}

// The field and the label part ways here: a NULL version becomes "0" in the field, while the label
// shows it padded to six digits.
TEST_F(ReleaseCheckOnPortal, NullVersionReadsAsZeroAndBlankSqlGivesAnEmptyList) {
  selectReleaseServer();
  struct Case {
    const char* what;
    const char* row;
  };
  // An extra SQL of nothing but white space must give no entries at all, not one blank entry.
  const Case cases[] = {
      {"nulls", "(1, '007', NULL, NULL, NULL)"},
      {"blank extra SQL", "(1, '007', NULL, NULL, ' \\r\\n\\t ')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clientRows(c.row);
    // Filled beforehand, so that the empty list expected below proves the old scripts were
    // replaced and not just absent.
    fields().ScriptsRodar = {"from the last run"};
    release::ReleaseCheck check(release::releaseCheckContext(state()));
    ASSERT_EQ(check.consultPortal(), StepResult::GoOn);
    check.setReleasedVersion();
    EXPECT_EQ(fields().VersaoLiberado, "0");
    EXPECT_EQ(controls().LbVersaoLiberada.caption, "000000");
    EXPECT_TRUE(fields().ScriptsRodar.empty());
  }
}

// A portal that answers without a row for the client ends a removable drive run as well, unlike a
// portal that cannot be reached. The codes '008' and '70' are near misses that must not be taken
// for client 7.
TEST_F(ReleaseCheckOnPortal, NoRowForTheClientStopsTheRunInBothModes) {
  clientRows("(1, '008', '1', '000410', 'UPDATE x SET y = 1;'), (2, '70', '1', '000410', NULL)");
  for (const bool fromServer : {true, false}) {
    SCOPED_TRACE(fromServer ? "release server" : "removable drive");
    fromServer ? selectReleaseServer() : selectRemovableDrive();
    view.boxes.clear();
    fields().ScriptsRodar = {"from the last run"};
    // Disabled here so that finding it enabled afterwards shows the stop itself gave the panel
    // back to the user.
    controls().PnGridAndamento.enabled = false;

    release::ReleaseCheck check(release::releaseCheckContext(state()));
    EXPECT_EQ(check.consultPortal(), StepResult::Stop);

    // The server was reached, but without a release row this does not count as an answer, and the
    // connection is closed again.
    EXPECT_FALSE(check.portalAnswered());
    EXPECT_FALSE(state().ConexaoExterna.isOpen());
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].icon, window::MessageIcon::Error);
    EXPECT_EQ(view.boxes[0].title, "Mensagem de erro");
    EXPECT_EQ(view.boxes[0].text, "Não foi localizado no servidor externo liberação para o cliente 007, Verifique !");
    EXPECT_TRUE(controls().PnGridAndamento.enabled);
    // On this stop the list from the last run stays as it was, in contrast to a found row, which
    // replaces it even when its SQL is blank.
    EXPECT_EQ(fields().ScriptsRodar, std::vector<std::string>{"from the last run"});
  }
}

TEST_F(ReleaseCheckOnPortal, UnreachablePortalStopsAReleaseServerRun) {
  const std::string password = "Segredo-42";
  // A loopback port with no listener, so the connection fails without depending on the network
  // outside the machine.
  usePortal("127.0.0.1:" + std::to_string(testsupport::unusedLoopbackPort()), "portal", password);
  selectReleaseServer();
  controls().PnGridAndamento.enabled = false;

  release::ReleaseCheck check(release::releaseCheckContext(state()));
  EXPECT_EQ(check.consultPortal(), StepResult::Stop);

  EXPECT_FALSE(fields().ConectadoRemoto);
  EXPECT_FALSE(state().ConexaoExterna.isOpen());
  EXPECT_EQ(view.boxTexts(), std::vector<std::string>{"Não foi possível conectar ao servidor ZOZ !"});
  EXPECT_EQ(state().mErros.lines().back(), "Não foi possível conectar ao servidor ZOZ !") << "the stop says why";
  EXPECT_EQ(view.boxes[0].icon, window::MessageIcon::Error);
  EXPECT_TRUE(controls().PnGridAndamento.enabled);
  // The host is shown, without its port, even though no connection came about.
  EXPECT_EQ(controls().LbGeral.caption, "Conectando no Servidor: 127.0.0.1");
}

TEST_F(ReleaseCheckOnPortal, UnreachablePortalIsPassedOverInARemovableDriveRun) {
  usePortal("127.0.0.1:" + std::to_string(testsupport::unusedLoopbackPort()), "portal", "x");
  selectRemovableDrive();
  fields().ScriptsRodar = {"from the last run"};
  // Stands in for the released version when the portal gives none: 405 is padded to six digits and
  // expected as "000405" below.
  fields().vVersaoAtual = 405;

  release::ReleaseCheck check(release::releaseCheckContext(state()));
  EXPECT_EQ(check.consultPortal(), StepResult::GoOn);
  check.prepareCatalogueAndReleasedVersion();

  EXPECT_TRUE(view.boxes.empty());
  EXPECT_FALSE(fields().ConectadoRemoto);
  EXPECT_FALSE(check.portalAnswered());
  EXPECT_EQ(fields().ScriptsRodar, std::vector<std::string>{"from the last run"});
  // Stays false because the catalogue came from the built-in list and not from the portal.
  EXPECT_FALSE(fields().BaixouListaArq);
  EXPECT_EQ(state().cdsArquivosAtualizar.size(), 24u);  // the built-in list
  EXPECT_EQ(fields().VersaoLiberado, "000405");
}

TEST_F(ReleaseCheckOnPortal, SecondRunReusesTheOpenConnectionWithoutApplyingTheSettings) {
  clientRows("(1, '007', '1', '000410', NULL)");
  selectReleaseServer();
  // The check is a temporary and is gone after this statement. The connection outlives it because
  // it belongs to the window's state, which is what the second check finds open.
  ASSERT_EQ(release::ReleaseCheck(release::releaseCheckContext(state())).consultPortal(), StepResult::GoOn);

  // The settings now name a portal that cannot be reached.
  usePortal("127.0.0.2:" + std::to_string(testsupport::unusedLoopbackPort()), "outro", "x", "outra_");
  // Reset so that the expectation below shows the second run sets it again on the reused
  // connection.
  fields().ConectadoRemoto = false;
  release::ReleaseCheck second(release::releaseCheckContext(state()));
  ASSERT_EQ(second.consultPortal(), StepResult::GoOn);

  EXPECT_TRUE(fields().ConectadoRemoto);
  // The settings now name another address and database prefix. The old port and database here, and
  // the old host in the caption, show that they were not applied.
  EXPECT_EQ(state().ConexaoExterna.settings().port, test_support::testServer().port);
  EXPECT_EQ(state().ConexaoExterna.settings().database, "duzivazurezeduziv");
  EXPECT_EQ(controls().LbGeral.caption, "Conectando no Servidor: " + test_support::testServer().host);
  second.setReleasedVersion();
  EXPECT_EQ(fields().VersaoLiberado, "000410");
}

TEST_F(ReleaseCheckOnPortal, PasswordWithQuotesReachesThePortal) {
  // Holds both kinds of quote, a backtick, a backslash and SQL's own comment and statement marks,
  // so a password pasted unescaped into a statement or connection text would be cut or misread.
  const std::string password = "a'b\"c`d\\e;--";
  {
    db::Connection root(test_support::rootSettings());
    root.open();
    // Clears an account left behind by a run that broke off, as the CREATE USER after it would
    // fail on an existing one.
    root.execute("DROP USER IF EXISTS 'portal_h7'@'%'");
    root.execute("CREATE USER 'portal_h7'@'%' IDENTIFIED BY " + root.quote(password));
    // Reading is all this account may do on the portal's database, and it is enough for the
    // consultation.
    root.execute("GRANT SELECT ON duzivazurezeduziv.* TO 'portal_h7'@'%'");
  }
  clientRows("(1, '007', '1', '000410', NULL)");
  usePortal(portalAddress, "portal_h7", password);
  selectReleaseServer();

  release::ReleaseCheck check(release::releaseCheckContext(state()));
  const StepResult result = check.consultPortal();
  // The result is kept in a variable so that the account can be removed from the server before
  // anything is judged.
  sql("DROP USER IF EXISTS 'portal_h7'@'%'");

  EXPECT_EQ(result, StepResult::GoOn);
  EXPECT_TRUE(check.portalAnswered());
  EXPECT_TRUE(view.boxes.empty());
}

// Adds a release row for the client, so that the consultation goes on and the tests can turn to
// the catalogue.
class CatalogueFromPortal : public ReleaseCheckOnPortal {
 protected:
  void SetUp() override {
    ReleaseCheckOnPortal::SetUp();
    clientRows("(1, '007', '1', '000410', NULL)");
  }
  // Adds to the table without emptying it first, unlike clientRows.
  void packageRows(const std::string& values) {
    sql("INSERT INTO duzivazurezeduziv.ArquivosAtualizacao (id, Arquivo, CaminhoRemoto, CaminhoLocal, ExePasta) "
        "VALUES " +
        values);
  }
};

TEST_F(CatalogueFromPortal, RowsInIdOrderNumberedFromOne) {
  // The ids are out of order on purpose: 30, 10 and 20 must come back as Dravon, VIVOve and Fast,
  // renumbered 1, 2 and 3. Each backslash of a path is written four times, since C++ halves them
  // once and MariaDB once more.
  packageRows(
      "(30, 'Fast.7z', 'http://127.0.0.1/Fast.7z', 'C:\\\\VOZUzavevoz\\\\Quelix\\\\Relatorios\\\\Fast', 'Pasta'),"
      " (10, 'Dravon.7z', 'http://127.0.0.1/Dravon.7z', 'C:\\\\VOZUzavevoz\\\\Quelix\\\\Dravon.exe', 'Exe'),"
      " (20, 'VIVOve.7z', NULL, 'C:\\\\VOZUzavevoz\\\\Quelix\\\\VIVOve.exe', NULL)");
  for (const bool fromServer : {true, false}) {
    SCOPED_TRACE(fromServer ? "release server" : "removable drive: the portal list, not the built-in one");
    fromServer ? selectReleaseServer() : selectRemovableDrive();
    // Emptied for each mode, so that the second pass cannot succeed on the rows of the first.
    state().cdsArquivosAtualizar.clear();
    fields().BaixouListaArq = false;

    release::ReleaseCheck check(release::releaseCheckContext(state()));
    ASSERT_EQ(check.consultPortal(), StepResult::GoOn);
    check.prepareCatalogueAndReleasedVersion();

    EXPECT_TRUE(fields().BaixouListaArq);
    const auto& rows = state().cdsArquivosAtualizar.records();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Id, 1);
    EXPECT_EQ(rows[0].Arquivo, "Dravon.7z");
    EXPECT_EQ(rows[0].CaminhoRemoto, "http://127.0.0.1/Dravon.7z");
    EXPECT_EQ(rows[0].CaminhoLocal, "C:\\VOZUzavevoz\\Quelix\\Dravon.exe");
    EXPECT_EQ(rows[0].ExePasta, "Exe");
    EXPECT_EQ(rows[1].Id, 2);
    EXPECT_EQ(rows[1].Arquivo, "VIVOve.7z");
    // NULL columns arrive as empty texts, and the row stays in the catalogue.
    EXPECT_EQ(rows[1].CaminhoRemoto, "");
    EXPECT_EQ(rows[1].ExePasta, "");
    EXPECT_EQ(rows[2].Id, 3);
    EXPECT_EQ(rows[2].Arquivo, "Fast.7z");
    for (const auto& row : rows) {
      EXPECT_EQ(row.Baixou2Plano, "False");
      EXPECT_EQ(row.marcado, "True");
    }
  }
}

// With an empty portal table the two modes differ: a release server run goes on with no packages,
// while a drive run falls back to the 24 built-in ones. The download flag stays false in both.
TEST_F(CatalogueFromPortal, EmptyPortalListGivesNothingOnTheServerAndTheBuiltInListOnTheDrive) {
  for (const bool fromServer : {true, false}) {
    SCOPED_TRACE(fromServer ? "release server" : "removable drive");
    fromServer ? selectReleaseServer() : selectRemovableDrive();
    state().cdsArquivosAtualizar.clear();

    release::ReleaseCheck check(release::releaseCheckContext(state()));
    ASSERT_EQ(check.consultPortal(), StepResult::GoOn);
    check.prepareCatalogueAndReleasedVersion();

    EXPECT_FALSE(fields().BaixouListaArq);
    EXPECT_EQ(state().cdsArquivosAtualizar.size(), fromServer ? 0u : 24u);
  }
}

TEST_F(CatalogueFromPortal, BackgroundStartedRunKeepsThePreDownloadedCatalogue) {
  packageRows("(1, 'Dravon.7z', 'http://127.0.0.1/Dravon.7z', 'C:\\\\VOZUzavevoz\\\\Quelix\\\\Dravon.exe', 'Exe')");
  selectReleaseServer();
  fields().SegundoPlano = true;
  fields().BaixouListaArq = true;
  // A different package from the one the portal offers, so the name found afterwards tells which
  // catalogue survived.
  window::PackageRecord kept;
  kept.Id = 1;
  kept.Arquivo = "VIVOve.7z";
  kept.Baixou2Plano = "True";
  state().cdsArquivosAtualizar.append(kept);

  release::ReleaseCheck check(release::releaseCheckContext(state()));
  ASSERT_EQ(check.consultPortal(), StepResult::GoOn);
  check.prepareCatalogueAndReleasedVersion();

  ASSERT_EQ(state().cdsArquivosAtualizar.size(), 1u);
  EXPECT_EQ(state().cdsArquivosAtualizar.records()[0].Arquivo, "VIVOve.7z");
  EXPECT_EQ(state().cdsArquivosAtualizar.records()[0].Baixou2Plano, "True");
  // Just the catalogue is kept from before. The released version still comes from the client's row
  // on the portal.
  EXPECT_EQ(fields().VersaoLiberado, "000410");
}

TEST_F(CatalogueFromPortal, MissingPortalTableIsNotSwallowed) {
  sql("DROP TABLE duzivazurezeduziv.ArquivosAtualizacao");
  selectReleaseServer();
  release::ReleaseCheck check(release::releaseCheckContext(state()));
  // The consultation does not need the dropped table, so the failure appears in the next step.
  // There it leaves as an exception, not as a StepResult with a message box.
  ASSERT_EQ(check.consultPortal(), StepResult::GoOn);
  EXPECT_THROW(check.prepareCatalogueAndReleasedVersion(), db::Error);
}

}  // namespace
