// Start-up of the window against the real server: every early exit, the
// terminal's role, the installed version and the installation's facts.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/startup_texts.h"
#include "db/query.h"
#include "support/no_descriptor_left.h"
#include "support/started_window.h"

namespace {

using window::Page;

class StartUp : public testsupport::StartedWindow {
 public:
  // Makes the flag `column` of `configuracoes` take seconds to read, and ends
  // the connection of the query reading it from the server's side meanwhile.
  void loseConnectionWhileReading(const std::string& column) {
    sql("RENAME TABLE quelix.configuracoes TO quelix.configuracoes_lidas");
    std::string columns;
    {
      db::Connection root(test_support::rootSettings());
      root.open();
      db::Query names(root);
      names.setSql(
          "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = 'quelix' AND "
          "TABLE_NAME = 'configuracoes_lidas' ORDER BY ORDINAL_POSITION");
      names.open();
      for (; !names.eof(); names.next()) {
        const std::string name = names.fieldByName("COLUMN_NAME").asString();
        columns += columns.empty() ? "" : ", ";
        columns += name == column ? "IF(SLEEP(5) = 0, `" + name + "`, NULL) AS `" + name + "`" : "`" + name + "`";
      }
    }
    sql("CREATE VIEW quelix.configuracoes AS SELECT " + columns + " FROM quelix.configuracoes_lidas");
    killer = std::thread([column] {
      db::Connection root(test_support::rootSettings());
      root.open();
      db::Query running(root);
      running.setSql(
          "SELECT ID FROM information_schema.PROCESSLIST WHERE ID <> CONNECTION_ID() AND "
          "STATE = 'User sleep' AND INFO LIKE ?");
      for (int poll = 0; poll < 1000; ++poll) {
        running.open({"%" + column + "%"});
        if (running.rowCount() == 1) {
          root.execute("KILL CONNECTION " + running.fieldByName("ID").asString());
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  std::thread killer;
};

TEST_F(StartUp, ServerTerminalReadsTheInstallation) {
  start();
  EXPECT_TRUE(view.boxes.empty()) << view.boxTexts().front();
  EXPECT_EQ(view.endRequests, 0);
  EXPECT_TRUE(state().ConexaoLocal.isOpen());
  EXPECT_EQ(controls().LbCliente.caption, "007");
  EXPECT_EQ(controls().LbTerminal.caption, "Servidor");
  EXPECT_EQ(controls().LbVersaoAtual.caption, "000405");
  EXPECT_EQ(fields().vVersaoAtual, 405);
  EXPECT_EQ(fields().vStringUtils, "000405.txt");
  EXPECT_EQ(fields().IdTerminalServerImpressao, "1");
  EXPECT_EQ(fields().TemMicroterminal, "False");
  EXPECT_EQ(controls().LbNomeEmpresa.caption, "Padaria São João");
  EXPECT_EQ(controls().LbTempo.caption, "00:00");
  EXPECT_EQ(controls().RbBuscaUnidadeLocal.caption, "Buscando na Unidade Local - (F:/)");
  EXPECT_EQ(fields().vPathBuscar, "F:\\Atualizador\\");
  EXPECT_EQ(controls().PageControl1, Page::TsAndamento);
  EXPECT_TRUE(installation.files().directoryExists("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao"));
  // Server terminal: scripts always run, the download choice is shown.
  EXPECT_TRUE(controls().CbRodaScripts.checked);
  EXPECT_FALSE(controls().GbAtualizaBD.visible);
  EXPECT_TRUE(controls().GbTipoDownload.visible);
  EXPECT_TRUE(controls().RbHttp.checked);
  // Geometry: top-left, height from the screen, size fixed.
  EXPECT_EQ(controls().geometry.height, 718);
  EXPECT_EQ(controls().geometry.maxHeight, 718);
  EXPECT_FALSE(state().timers.TmMinimizar.enabled);
}

struct EarlyExit {
  const char* what;
  std::function<void(testsupport::StartedWindow&)> arrange;
  std::string expectedText;  // the box's text starts with it
};

class StartUpEarlyExit : public testsupport::StartedWindow {
 public:
  void expectFailedStart(const EarlyExit& c) {
    SCOPED_TRACE(c.what);
    c.arrange(*this);
    start();
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].title, "Mensagem de erro");
    EXPECT_EQ(view.boxes[0].icon, window::MessageIcon::Error);
    EXPECT_EQ(view.boxes[0].text.substr(0, c.expectedText.size()), c.expectedText) << view.boxes[0].text;
    EXPECT_EQ(view.endRequests, 1);
    EXPECT_TRUE(state().terminateRequested());
  }
};

TEST_F(StartUpEarlyExit, MissingTerminalFile) {
  expectFailedStart({"terminal.txt missing",
                     [](testsupport::StartedWindow& t) {
                       std::filesystem::remove(t.installation.hostPath("C:\\VOZUzavevoz\\Quelix\\terminal.txt"));
                     },
                     app::texts::kTerminalFileMissing});
  EXPECT_FALSE(state().ConexaoLocal.isOpen());
}

TEST_F(StartUpEarlyExit, MissingServerFileShowsTheJournalPage) {
  expectFailedStart({"servidor.txt missing",
                     [](testsupport::StartedWindow& t) {
                       std::filesystem::remove(t.installation.hostPath("C:\\VOZUzavevoz\\Quelix\\servidor.txt"));
                     },
                     app::texts::kServerFileMissing});
  EXPECT_EQ(controls().PageControl1, Page::TsAndamento);
  EXPECT_FALSE(state().ConexaoLocal.isOpen());
}

TEST_F(StartUpEarlyExit, RefusedConnectionCarriesTheServersText) {
  // A loopback port nobody listens on.
  expectFailedStart({"refused", [](testsupport::StartedWindow& t) { t.writeServerFile(1, "root", "x"); },
                     app::texts::kLocalConnectionError});
  EXPECT_NE(view.boxes[0].text.find("Can't connect"), std::string::npos) << view.boxes[0].text;
}

TEST_F(StartUpEarlyExit, WrongPasswordCarriesTheServersText) {
  expectFailedStart(
      {"wrong password",
       [](testsupport::StartedWindow& t) { t.writeServerFile(test_support::testServer().port, "root", "errada"); },
       app::texts::kLocalConnectionError});
  EXPECT_NE(view.boxes[0].text.find("Access denied"), std::string::npos) << view.boxes[0].text;
}

TEST_F(StartUpEarlyExit, IncompleteServerFile) {
  expectFailedStart({"three lines",
                     [](testsupport::StartedWindow& t) {
                       t.installation.writeFile("C:\\VOZUzavevoz\\Quelix\\servidor.txt", "127.0.0.1\r\nroot\r\nx\r\n");
                     },
                     app::texts::kServerFileIncomplete});
  EXPECT_FALSE(state().ConexaoLocal.isOpen());
}

TEST_F(StartUpEarlyExit, ClientCodeThatIsNotDigits) {
  for (const char* settings : {"[Cliente]\nCodigo=7a\n", "[Cliente]\n"}) {
    view.boxes.clear();
    view.endRequests = 0;
    expectFailedStart(
        {settings, [&](testsupport::StartedWindow& t) { t.writeSettings(settings); }, app::texts::kClientCodeInvalid});
  }
}

TEST_F(StartUpEarlyExit, VersionThatIsNoInteger) {
  expectFailedStart(
      {"abc",
       [](testsupport::StartedWindow& t) { t.sql("UPDATE quelix.configuracoes SET ultima_atualizacao = 'abc'"); },
       app::texts::kVersionLoadError});
  EXPECT_NE(view.boxes[0].text.find("'abc' is not a valid integer value"), std::string::npos);
}

TEST_F(StartUp, NullVersionReadsAsZero) {
  sql("UPDATE quelix.configuracoes SET ultima_atualizacao = NULL");
  start();
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(controls().LbVersaoAtual.caption, "000000");
  EXPECT_EQ(fields().vVersaoAtual, 0);
  EXPECT_EQ(fields().vStringUtils, "000000.txt");
}

TEST_F(StartUp, TerminalFacts) {
  sql("INSERT INTO quelix.terminais (Id, numero_terminal, Microterminal) VALUES (4, 'Caixa 2', 'True')");
  writeTerminal("Caixa 2");
  start();
  EXPECT_EQ(fields().IdTerminalServerImpressao, "4");
  EXPECT_EQ(fields().TemMicroterminal, "True");

  writeTerminal("Caixa 9");
  window.reset();
  start();
  EXPECT_EQ(fields().IdTerminalServerImpressao, "0");

  // The name is used exactly as read: in another letter case, or with a blank, it is not the server terminal.
  for (const char* name : {"servidor", " Servidor", "Servidor "}) {
    writeTerminal(name);
    window.reset();
    start();
    EXPECT_EQ(fields().NomeTerminal, name);
    EXPECT_FALSE(controls().GbTipoDownload.visible) << name;
    EXPECT_TRUE(controls().GbAtualizaBD.visible) << name;
  }
  EXPECT_TRUE(view.boxes.empty());
}

TEST_F(StartUp, EmptyTerminalFileIsAClientTerminalWithoutName) {
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\terminal.txt", "");
  start();
  EXPECT_EQ(fields().NomeTerminal, "");
  EXPECT_EQ(controls().LbTerminal.caption, "");
  EXPECT_EQ(view.endRequests, 0);
}

TEST_F(StartUp, FeatureFlagsFiscalCardAndCompany) {
  sql("UPDATE quelix.configuracoes SET UtilizaWhatsAPP = NULL, Utilizaifood = 'True', restaurante = 'True',"
      " MesasServidorImpressao = 3, HabilitaNFCe = 'S', HabilitaTef = 'S'");
  sql("DELETE FROM quelix.parametros");
  start();
  EXPECT_EQ(fields().UtilizaWhatsAPP, "");  // neither "True" nor "False"
  EXPECT_EQ(fields().UtilizaIFood, "True");
  EXPECT_EQ(fields().UtilizaMobileGarcon, "True");
  EXPECT_EQ(fields().RestauranteMiniImpressora, "False");
  EXPECT_EQ(fields().MesasServidorImpressao, "3");
  EXPECT_TRUE(fields().EmiteNotasFiscais);
  EXPECT_TRUE(fields().UtilizaTef);
  EXPECT_EQ(controls().LbNomeEmpresa.caption, "");
}

TEST_F(StartUp, MissingFlagColumnKeepsItsDefault) {
  sql("ALTER TABLE quelix.configuracoes DROP COLUMN ExportaCardapioWEB, DROP COLUMN HabilitaTef");
  start();
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(fields().ExportaCardapioWEB, "False");
  EXPECT_FALSE(fields().UtilizaTef);
}

// Reading the installation's options, each way the server can answer: only a
// column or table the installation lacks is a silent default; anything else is
// shown with the server's text, and start-up goes on with the defaults.
TEST_F(StartUp, UnreadableOptionsAreShownWithTheServersText) {
  struct Case {
    const char* what;
    std::function<void(StartUp&)> arrange;
    std::vector<std::string> expectedLines;  // lines of the box after its first; none: no box
  };
  const Case cases[] = {
      {"column and table missing",
       [](StartUp& t) {
         t.sql("ALTER TABLE quelix.configuracoes DROP COLUMN UtilizaWhatsAPP, DROP COLUMN HabilitaTef");
         t.sql("DROP TABLE quelix.parametros");
       },
       {}},
      {"connection lost while the flags are read",
       [](StartUp& t) { t.loseConnectionWhileReading("UtilizaWhatsAPP"); },
       {"UtilizaWhatsAPP: Lost connection to"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window.reset();
    test_support::reloadFixedSchemas();
    view.boxes.clear();
    view.endRequests = 0;
    c.arrange(*this);
    start();
    if (killer.joinable()) killer.join();
    EXPECT_EQ(view.endRequests, 0);
    EXPECT_EQ(fields().UtilizaWhatsAPP, "False");
    EXPECT_EQ(controls().LbVersaoAtual.caption, "000405");
    if (c.expectedLines.empty()) {
      EXPECT_TRUE(view.boxes.empty()) << view.boxTexts().front();
      continue;
    }
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].title, "Mensagem de erro");
    const std::string& text = view.boxes[0].text;
    EXPECT_EQ(text.rfind(app::texts::kSettingsUnreadable, 0), 0u) << text;
    for (const auto& line : c.expectedLines) EXPECT_NE(text.find("\n" + line), std::string::npos) << text;
    // The flags read before the lost one are kept.
    EXPECT_EQ(fields().RestauranteMiniImpressora, "False");
  }
}

TEST_F(StartUp, BackgroundSwitchIsExactAndStartsTheMinimiseTimer) {
  start({"/usr/bin/RADOvidadevoze", "/segundoplano"});
  EXPECT_FALSE(fields().SegundoPlano);
  EXPECT_FALSE(state().timers.TmMinimizar.enabled);
  window.reset();
  start({"/usr/bin/RADOvidadevoze", "/x", "/SegundoPlano"});
  EXPECT_TRUE(fields().SegundoPlano);
  EXPECT_TRUE(state().timers.TmMinimizar.enabled);
}

TEST_F(StartUp, SecondCopyBringsTheFirstForwardAndTouchesNothing) {
  start();
  auto first = std::move(window);

  testsupport::TempInstallation other;
  testsupport::ScriptedView otherView(clock);
  window::Platform platform{clock, other.files(), {"F:\\RADOvidadevoze.exe", "F:\\", "F:"}};
  app::TF_AtualizadorBase second(otherView, std::move(platform), title);
  second.FormCreate({}, {1366, 768});

  EXPECT_EQ(otherView.endRequests, 1);
  EXPECT_TRUE(otherView.boxes.empty());
  EXPECT_FALSE(second.state().ConexaoLocal.isOpen());
  EXPECT_FALSE(other.files().directoryExists("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao"));

  first->checkActivationRequests();
  EXPECT_EQ(view.bringToFrontCalls, 1);
  EXPECT_EQ(view.restoreCalls, 1);
}

TEST_F(StartUp, AGuardThatFailsIsAClearBoxAndTouchesNothing) {
  window::Platform platform{clock, installation.files(), {"F:\\RADOvidadevoze.exe", "F:\\", "F:"}};
  window = std::make_unique<app::TF_AtualizadorBase>(view, std::move(platform), title);
  // The guard is made at its first question and kept: here it cannot get a socket.
  {
    testsupport::NoDescriptorLeft limit;
    EXPECT_FALSE(window->fSys_AppIsRunning(true));
  }
  window->FormCreate({}, {1366, 768});
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de erro");
  EXPECT_EQ(view.boxes[0].text, std::string(app::texts::kSingleCopyCheckFailed) + "Too many open files");
  EXPECT_EQ(view.endRequests, 1);
  EXPECT_FALSE(state().ConexaoLocal.isOpen());
  EXPECT_FALSE(installation.files().directoryExists("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao"));
}

TEST_F(StartUp, SettingsReadableByOthersAreReported) {
  const auto file = installation.writeFile(window::kSettingsFile, "[Cliente]\nCodigo=12\n");
  ::chmod(file.c_str(), 0644);
  start();
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de aviso");
  EXPECT_NE(view.boxes[0].text.find("outros usuários"), std::string::npos);
  EXPECT_EQ(view.endRequests, 0);
  EXPECT_EQ(controls().LbCliente.caption, "012");
}

}  // namespace
