// Whole update runs from the release server against real parts: the private
// MariaDB server and the portal, the test HTTP server with real 7-Zip
// archives, the suite's programs as real processes and its services as real
// init scripts; a scripted view answers the questions, time is virtual.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>

#include "support/http/http_fault.h"
#include "sysutil/codepage.h"
#include "sysutil/sha256.h"
#include "sysutil/installation_lock.h"
#include "update/closed_suite_record.h"
#include "update/installation_guard.h"
#include "update/pending_replace.h"
#include "update_run_fixture.h"

namespace {

using testhttp::Fault;
using updatetest::Package;
using window::Answer;

// The last journal row of a run that got to its end: four fields joined by " | ", as journal() and
// lastRow() give them. Tests of runs that stop early check only for the absence of its first two
// fields, which both endings share.
constexpr const char* kSuccess = "processo | Atualização Finalizada | Finalizada (COM SUCESSO) | Sucesso";
// The run also got to its end here, so the suite is opened again, but something was listed in
// mErros on the way. A stopped run has neither this row nor the one above.
constexpr const char* kWithErrors = "processo | Atualização Finalizada | Finalizada (COM ERROS) | Falha";
// The box is one text with the names of the missing archives, one to a line, between this start
// and the question below. The tests put it together as start, names, an empty line, question, and
// compare it whole.
constexpr const char* kFetchFailedStart =
    "Não foi possível baixar os arquivos abaixo. Nenhum programa foi fechado e nada foi instalado ainda.\n\n";
constexpr const char* kFetchFailedQuestion =
    "Deseja continuar a atualização sem eles ? (Não: a atualização é cancelada e o sistema continua aberto)";

// Each package gives the archive's name, the place it is installed to and its kind. "Exe" replaces
// one file and "Pasta" a whole folder; the journal and the replace record also differ by kind.
const Package kDravon{"Dravon.7z", "C:\\VOZUzavevoz\\Quelix\\Dravon.exe", "Exe"};
const Package kSchemas{"Schemas.7z", "C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas", "Pasta"};
const Package kREVEvorive{"REVEvorive.7z", "C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe", "Exe"};
const Package kFast{"Fast.7z", "C:\\VOZUzavevoz\\Quelix\\Relatorios\\Fast", "Pasta"};
const Package kZEREzevezoRovidu{"ZEREzevezoRovidu.7z", "C:\\VOZUzavevoz\\Quelix\\ZEREzevezoRovidu.exe", "Exe"};
// The kind stands for a single file and not for its extension, so a DLL is released as "Exe" too.
const Package kCartaoCliente{"CartaoCliente.7z", "C:\\VOZUzavevoz\\Quelix\\CartaoCliente.dll", "Exe"};

class UpdateRun : public updatetest::UpdateRunFixture {
 protected:
  // Each script leaves a trace that can be queried afterwards: 405 a column, 406 a row, 407 the
  // installed version, the triggers file a procedure. The quoted "Cardápio; novo" and the body
  // between BEGIN and END hold semicolons that must not end a statement. The test database starts
  // at 000405, and 405 itself is still run.
  void standardScripts() {
    releaseScripts({{"000405.txt", "ALTER TABLE cest ADD COLUMN demo405 INT NULL;\n"},
                    {"000406.txt",
                     "CREATE TABLE novidades (id INT PRIMARY KEY, nome VARCHAR(40));\n"
                     "INSERT INTO novidades VALUES (1, 'Cardápio; novo');\n"},
                    {"000407.txt", "UPDATE configuracoes SET ultima_atualizacao = '000407';\n"},
                    {"TriggersProcedures.sql",
                     "DROP PROCEDURE IF EXISTS contaTerminais;\n"
                     "CREATE PROCEDURE contaTerminais()\nBEGIN\n"
                     "  SELECT COUNT(*) FROM terminais;\nEND;\n"}});
  }
  // Counts whole, equal texts. A box or row that only contains the text does not count, so callers
  // must build the full wording.
  std::size_t count(const std::vector<std::string>& texts, const std::string& text) const {
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
  }
};

// One run through every phase: fetch, close, scripts, packages, reopen. The three packages cover a
// program with an installed version, a folder with old content and a program that was not
// installed, because backup and replacement differ between them.
TEST_F(UpdateRun, HappyPathInstallsEverythingAndEndsTheProgram) {
  standardScripts();
  releaseProgramPackage(1, kDravon);
  releasePackage(2, kSchemas, {{"Schemas/nfe_v4.xsd", "esquema novo"}});
  releasePackage(3, kREVEvorive, {{"REVEvorive.exe", "nova versão"}});
  // A file the new archive does not hold. It must be gone after the run, which shows that a folder
  // is replaced as a whole and not merged with the new one.
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas\\antigo.xsd", "esquema antigo");
  programs.start(programs.installed("Dravon.exe"));
  programs.start(programs.installed("ZEVIdi.exe"));
  start();
  // Start-up must not ask or report anything, or the answer queued below would go to the wrong
  // box. The message after << is evaluated only on failure, so front() is not called on an empty
  // list.
  ASSERT_TRUE(view.boxes.empty()) << view.boxTexts().front();

  view.answerNext(Answer::Yes);  // the back office is open: close it
  // The click returns only when the whole run is over, so answers have to be queued before it and
  // all checks can follow it directly.
  window->BtnAtualizarClick();

  EXPECT_EQ(lastRow(), kSuccess) << testing::PrintToString(journal());
  EXPECT_TRUE(state().mErros.isEmptyTrimmed()) << state().mErros.text();
  // A run without errors asks the program to end by itself; runs with errors leave the window
  // open, as the tests below check.
  EXPECT_EQ(view.endRequests, 1);
  // An assertion and not an expectation, since the next check reads boxes[0].
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(
      view.boxes[0].text,
      "O Sistema Principal (Retaguarda) está aberto e deve ser fechado pelo usuário para continuar a atualização, "
      "deseja fechar agora ?");

  // The database: scripts 405 to 407, the triggers file, the portal's SQL, the terminal's flags.
  EXPECT_EQ(controls().LbVersaoAtual.caption, "000407");
  EXPECT_EQ(controls().LbVersaoLiberada.caption, "000407");
  EXPECT_EQ(queryOne("SELECT COUNT(*) AS n FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = 'quelix' AND "
                     "TABLE_NAME = 'cest' AND COLUMN_NAME = 'demo405'"),
            "1");
  // The semicolon inside the quotes arrived in the table, so the script was split into statements
  // with regard to string literals.
  EXPECT_EQ(queryOne("SELECT nome FROM quelix.novidades"), "Cardápio; novo");
  EXPECT_EQ(queryOne("SELECT COUNT(*) AS n FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = 'quelix' AND "
                     "ROUTINE_NAME = 'contaTerminais'"),
            "1");
  // The portal's SQL changed this name; on an untouched database it reads "Padaria São João",
  // which the tests of stopped runs rely on.
  EXPECT_EQ(queryOne("SELECT Fantasia_empre FROM quelix.parametros WHERE Id = 1"), "Padaria Nova");
  EXPECT_EQ(queryOne("SELECT BaixarVersaoNova FROM quelix.terminais WHERE numero_terminal = 'Servidor'"), "False");

  // The packages: replaced, backed up, stored archives and scripts gone.
  const auto files = installation.files();
  EXPECT_TRUE(files.fileExists("C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas\\nfe_v4.xsd"));
  EXPECT_FALSE(files.fileExists("C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas\\antigo.xsd"));
  EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe"), "nova versão");
  // The backup holds what was installed before the run. For a program that is exactly the one
  // file, for the folder below it also includes the file the new archive no longer has.
  EXPECT_EQ(testsupport::list7z(installation.hostPath("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\Dravon.7z")),
            std::vector<std::string>{"Dravon.exe"});
  const auto schemasBackup =
      testsupport::list7z(installation.hostPath("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\Schemas.7z"));
  EXPECT_NE(std::find(schemasBackup.begin(), schemasBackup.end(), "Schemas/antigo.xsd"), schemasBackup.end());
  EXPECT_FALSE(files.fileExists("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\REVEvorive.7z"));  // nothing to back up
  // The run clears its download folder. An archive or script left there could be taken for the
  // result of a later fetch.
  for (const char* stored : {"Dravon.7z", "Schemas.7z", "REVEvorive.7z", "Scripts.7z", "000405.txt", "000407.txt",
                             "TriggersProcedures.sql"}) {
    EXPECT_FALSE(files.fileExists(std::string("C:\\VOZUzavevoz\\Quelix\\atualizacoes\\") + stored)) << stored;
  }
  // The archiver and its library are fetched into the installation folder itself and stay there,
  // unlike the archives.
  EXPECT_TRUE(files.fileExists("C:\\VOZUzavevoz\\Quelix\\7zG.exe"));
  EXPECT_TRUE(files.fileExists("C:\\VOZUzavevoz\\Quelix\\7z.dll"));

  // Programs closed and reopened, Dravon with "/UpdateSucess"; services stopped and started again.
  bool dravonReopened = false;
  // The argument list includes the program itself, so a reopened Dravon has two entries, with the
  // switch as the second. A process without the switch would not show that the run opened it
  // again.
  for (const pid_t pid : programs.runningFrom(programs.installed("Dravon.exe"))) {
    const auto arguments = testsupport::commandLineOf(pid);
    if (arguments.size() == 2 && arguments[1] == "/UpdateSucess") dravonReopened = true;
  }
  EXPECT_TRUE(dravonReopened);
  EXPECT_FALSE(programs.runningFrom(programs.installed("ZEVIdi.exe")).empty());
  auto requests = services.requests();
  ASSERT_GE(requests.size(), 4u);
  // Only the last four requests belong to the closing and the reopening; whatever start-up asked
  // of the services before is dropped. The assertion above keeps end() - 4 inside the vector.
  requests.erase(requests.begin(), requests.end() - 4);
  EXPECT_EQ(requests,
            (std::vector<std::string>{"stop RAVAravud", "stop RODUvoruze", "start RAVAravud", "start RODUvoruze"}));
  EXPECT_TRUE(services.isRunning("RAVAravud"));

  // Everything came over the network once, before the suite was closed.
  EXPECT_EQ(server.requestsFor("/AtualizacaoSistema/Scripts.7z").size(), 1u);
  // The size check comes from the HEAD, the content from the GET. A third request would mean that
  // a package was fetched again during the install.
  for (const char* archive : {"/pacotes/Dravon.7z", "/pacotes/Schemas.7z", "/pacotes/REVEvorive.7z"}) {
    EXPECT_EQ(server.requestsFor(archive).size(), 2u) << archive << ": one HEAD, one GET";
  }
  const auto rows = journal();
  // The first closing row splits the journal in two. All four downloads, the scripts archive and
  // three packages, must lie before it and none after it, so the shop's programs are not closed
  // while the network is still needed.
  const auto closing = std::find(rows.begin(), rows.end(),
                                 "fechando | Fechando aplicações e serviços abertos | Processamento ... | Sucesso");
  // Without this row, closing would be rows.end(): the first count would then run over the whole
  // journal and the second over nothing, and both could pass.
  ASSERT_NE(closing, rows.end());
  EXPECT_EQ(std::count_if(rows.begin(), closing, [](const std::string& row) { return row.rfind("download", 0) == 0; }),
            4);
  EXPECT_EQ(std::count_if(closing, rows.end(), [](const std::string& row) { return row.rfind("download", 0) == 0; }),
            0);

  // The journal, section by section.
  EXPECT_TRUE(journalHas("fechando | Fechando aplicações e serviços abertos | Processamento ... | Sucesso"));
  EXPECT_TRUE(journalHas("script | Compilando scripts: (000405) | Atualizando Banco de Dados | Sucesso"));
  // The row carries a label for the triggers file that is not its file name,
  // TriggersProcedures.sql. The error list, in contrast, uses the file name.
  EXPECT_TRUE(
      journalHas("script | Compilando scripts: (Triggers E Procedures.sql) | Atualizando Banco de Dados | "
                 "Sucesso"));
  EXPECT_TRUE(journalHas("processo | ** ATUALIZANDO: Dravon.exe ** | ** INICIANDO ** | Sucesso"));
  // A folder package is named by its full path in this row, while a program package is named by
  // its file name only.
  EXPECT_TRUE(
      journalHas("processo | ** ATUALIZANDO: C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas ** | ** INICIANDO ** | "
                 "Sucesso"));
  EXPECT_EQ(controls().LbGeral.caption, "Atualização Finalizada");
}

// Failing statements do not stop the run: it goes on to the next script and ends "COM ERROS", with
// the window left open on the log page. An error that only says a change is already there is not
// listed at all.
TEST_F(UpdateRun, ScriptErrorsAreListedAndTheRunEndsWithErrorsAndItsLog) {
  releaseScripts({{"000405.txt", "ALTER TABLE cest ADD COLUMN Id INT;\n"},  // already there: filtered
                  {"000406.txt", "INSERT INTO tabela_inexistente VALUES (1);\n"},
                  {"TriggersProcedures.sql", "CALL procedimento_inexistente();\n"}});
  start();
  window->BtnAtualizarClick();

  EXPECT_EQ(lastRow(), kWithErrors) << testing::PrintToString(journal());
  const auto& lines = state().mErros.lines();
  // Each listed error takes three lines, with the message in the second and the statement in the
  // third. Two errors give 2 x 3 = 6 lines, so the duplicate column of script 405 added nothing;
  // the messages are at indexes 1 and 4.
  ASSERT_EQ(lines.size(), 6u) << state().mErros.text();
  EXPECT_EQ(lines[1], "Erro no script: 000406 - Mensagem de erro: Table 'quelix.tabela_inexistente' doesn't exist");
  EXPECT_EQ(lines[2], "SQL: INSERT INTO tabela_inexistente VALUES (1)");
  // rfind with position 0 is a test for a prefix: it gives 0 on a match and npos otherwise. The
  // server's own wording after the prefix is left open.
  EXPECT_EQ(lines[4].rfind("Erro no script: TriggersProcedures.sql - Mensagem de erro: ", 0), 0u) << lines[4];
  // With errors the program must not end by itself, or the operator would never see the list.
  EXPECT_EQ(view.endRequests, 0);
  EXPECT_EQ(controls().PageControl1, window::Page::TsLogs);
  EXPECT_TRUE(controls().BtnFechar.visible);
  EXPECT_TRUE(controls().BtnFechar.enabled);
  EXPECT_EQ(view.boxTexts().back(), "Atualização FINALIZADA com erros, por favor verifique na lista !");

  // The file name carries the day, taken from the virtual clock, so both runs of this test write
  // to the same name.
  const std::string log = "C:\\VOZUzavevoz\\Quelix\\logs\\Atualizador_15122026.txt";
  const std::string firstLog = installation.readFile(log);
  EXPECT_NE(firstLog.find("tabela_inexistente"), std::string::npos);

  // A second failed run the same day replaces the log.
  releaseScripts({{"000405.txt", "INSERT INTO outra_tabela_inexistente VALUES (2);\n"}});
  // The same window runs again without a new start, which also shows that a run with errors leaves
  // it ready for another one.
  window->BtnAtualizarClick();
  EXPECT_EQ(lastRow(), kWithErrors);
  const std::string secondLog = installation.readFile(log);
  EXPECT_NE(secondLog.find("outra_tabela_inexistente"), std::string::npos);
  // The search includes "VALUES (1)" on purpose: "outra_tabela_inexistente" contains
  // "tabela_inexistente", so the bare table name would be found in the second log too.
  EXPECT_EQ(secondLog.find("tabela_inexistente VALUES (1)"), std::string::npos);
}

// An empty script is treated as a script that is missing, and that is fatal: later scripts may
// build on it. Unlike a failing statement it stops the run before the finishing phase, so nothing
// is opened again.
TEST_F(UpdateRun, EmptyScriptStopsTheRunAndLeavesTheSuiteClosed) {
  releaseScripts({{"000405.txt", ""}, {"000406.txt", "CREATE TABLE nunca (id INT);\n"}});
  programs.start(programs.installed("ZEVIdi.exe"));
  start();
  window->BtnAtualizarClick();

  EXPECT_EQ(view.boxTexts().back(), "Atualização CANCELADA ! Por favor verifique os erros na lista !");
  EXPECT_TRUE(journalHas("script | Compilando scripts: (000405) | Atualizando Banco de Dados | Falha"));
  // The list names the script by its plain number, 405, while the journal row uses the six-digit
  // form 000405. Index 1 skips the first line of the entry.
  EXPECT_EQ(state().mErros.lines().at(1), "Script: 405 - Não encontrado !");
  EXPECT_EQ(state().mErros.lines().at(2), "Atualização cancelada !");
  // Any value but 0 means the last row does not begin with the finishing text, whether it would
  // have been a success or not.
  EXPECT_NE(lastRow().rfind("processo | Atualização Finalizada", 0), 0u);  // never reached the end
  EXPECT_EQ(state().runOutcome, window::RunOutcome::Stopped);
  // Programs and services stay closed because the database may be only partly updated. The record
  // of what was closed stays on disk for a later start or run.
  EXPECT_TRUE(programs.runningFrom(programs.installed("ZEVIdi.exe")).empty());
  EXPECT_FALSE(services.isRunning("RAVAravud"));
  EXPECT_FALSE(services.isRunning("RODUvoruze"));
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_EQ(view.endRequests, 0);
}

// Four packages fail in four ways: refused at the HEAD, cut off in the body, sent without a plain
// length, and whole but with the wrong content. The first three fail before anything is closed and
// are put to the operator together; the fourth shows only when it is extracted.
TEST_F(UpdateRun, PackageFailuresAreListedAndRetriedAsTheOperatorSays) {
  releaseScripts({{"000405.txt", "SELECT 1;\n"}});
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  // The HEAD already gets the 404, so this package is neither retried nor asked about on its own;
  // it appears only in the common question.
  server.addFault("/pacotes/REVEvorive.7z", Fault::status(404));
  releasePackage(2, kZEREzevezoRovidu, {{"ZEREzevezoRovidu.exe", "nova"}});
  // The connection breaks after a few bytes of the body, which is a failure worth retrying: three
  // attempts without asking, then one more for each Yes.
  server.addFault("/pacotes/ZEREzevezoRovidu.7z", Fault::cutAfter(10));
  releasePackage(3, kCartaoCliente, {{"CartaoCliente.dll", "nova"}});
  server.addFault("/pacotes/CartaoCliente.7z", Fault::framing(testhttp::Framing::Chunked));
  // The archive of Fast holds another folder: extracting it leaves no "Fast".
  releasePackage(4, kFast, {{"Outra/relatorio.fr3", "novo"}});
  // An installed version for the folder package, so that there is something to back up and to
  // bring back when the extraction gives no "Fast".
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\Relatorios\\Fast\\vendas.fr3", "relatório antigo");
  start();

  // After three silent attempts each package asks; ZEREzevezoRovidu: Yes once, then No; CartaoCliente: No.
  view.answerNext(Answer::Yes);
  // The order of the answers is the order of the boxes: Yes and No for the cut archive, No for the
  // chunked one, then Yes to go on. One question more or less would shift all later answers.
  view.answerNext(Answer::No);
  view.answerNext(Answer::No);
  view.answerNext(Answer::Yes);  // nothing is closed yet: go on without the three
  window->BtnAtualizarClick();

  EXPECT_EQ(lastRow(), kWithErrors) << testing::PrintToString(journal());
  const auto texts = view.boxTexts();
  // The names come in the order of the packages. Fast.7z is not among them, since its transfer
  // went well and its fault lies inside the archive.
  EXPECT_EQ(count(texts, std::string(kFetchFailedStart) + "REVEvorive.7z\nZEREzevezoRovidu.7z\nCartaoCliente.7z\n\n" +
                             kFetchFailedQuestion),
            1u)
      << testing::PrintToString(texts);
  const std::string cutQuestion =
      "02) A Conexão para baixar o arquivo abaixo falhou. Foram realizadas (3) tentativas de download.\n\n"
      "Arquivo: " +
      server.url("/pacotes/ZEREzevezoRovidu.7z") + "\n\nDeseja tentar baixa-lo novamente ?";
  // The box comes after the third attempt and again after the fourth, which the Yes allowed. Its
  // text names three attempts both times, so the same string is counted twice.
  EXPECT_EQ(count(texts, cutQuestion), 2u) << testing::PrintToString(texts);
  // With none left over, each scripted question was really asked.
  EXPECT_EQ(view.unusedAnswers(), 0u);
  EXPECT_EQ(server.requestsFor("/pacotes/REVEvorive.7z").size(), 1u);        // the HEAD fails already: no retry
  // Each attempt is a HEAD and a GET: 3 silent attempts and 1 after the Yes make 4 x 2 = 8
  // requests.
  EXPECT_EQ(server.requestsFor("/pacotes/ZEREzevezoRovidu.7z").size(), 8u);  // four attempts

  const std::string errors = state().mErros.text();
  EXPECT_NE(errors.find("02) Não foi possível copiar o arquivo: " + server.url("/pacotes/REVEvorive.7z") +
                        " - Exceção: HTTP/1.1 404 Not Found"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("01) O arquivo: " + server.url("/pacotes/CartaoCliente.7z") +
                        " - Não pode foi baixado corretamente !"),
            std::string::npos);
  // The transfer of this archive succeeded, so the failure is found only when the target folder is
  // missing after extraction, with the suite already closed.
  EXPECT_NE(errors.find("Não foi possível EXTRAIR o arquivo: C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Fast.7z PARA "
                        "C:\\VOZUzavevoz\\Quelix\\Relatorios\\Fast"),
            std::string::npos);
  // The installed version came back from the backup the same package step wrote.
  EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\Relatorios\\Fast\\vendas.fr3"), "relatório antigo");
  // A package that was not fetched must not leave a file in the installation, not even an empty
  // one.
  EXPECT_FALSE(installation.files().fileExists("C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe"));
}

// The portal releases 404 while the database is at 405, so there is nothing newer to install. The
// question comes before the first step that changes anything, and No ends the program with the
// suite still open.
TEST_F(UpdateRun, InstalledAboveReleasedAsksAndNoEndsTheProgramWithNothingClosed) {
  sql("UPDATE duzivazurezeduziv.clientes SET versao_bd = '404'");
  standardScripts();
  programs.start(programs.installed("ZEVIdi.exe"));
  start();
  view.answerNext(Answer::No);
  window->BtnAtualizarClick();

  // The whole list is compared, so this is the only box of the run. The blank at the end belongs
  // to the text.
  EXPECT_EQ(
      view.boxTexts(),
      std::vector<std::string>{"Versão do sistema nesse terminal já está atualizada, deseja continuar mesmo assim ? "});
  EXPECT_EQ(view.endRequests, 1);
  EXPECT_FALSE(programs.runningFrom(programs.installed("ZEVIdi.exe")).empty());
  EXPECT_TRUE(services.isRunning("RAVAravud"));
  EXPECT_EQ(controls().LbGeral.caption, "Versão Local já está atualizada");
}

// Going on with a released version below the installed one leaves no numbered script to run: from
// 405 up to 404 the range is empty. The portal's SQL does not depend on that range and is still
// applied.
TEST_F(UpdateRun, InstalledAboveReleasedAndYesRunsNoNumberedScriptButThePortalSql) {
  sql("UPDATE duzivazurezeduziv.clientes SET versao_bd = '404'");
  standardScripts();
  start();
  view.answerNext(Answer::Yes);
  window->BtnAtualizarClick();

  EXPECT_EQ(lastRow(), kSuccess) << testing::PrintToString(journal());
  // The scripts archive does contain 000405, so a missing column shows that the version range kept
  // it out and not a missing file.
  EXPECT_EQ(queryOne("SELECT COUNT(*) AS n FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = 'quelix' AND "
                     "TABLE_NAME = 'cest' AND COLUMN_NAME = 'demo405'"),
            "0");
  EXPECT_EQ(queryOne("SELECT Fantasia_empre FROM quelix.parametros WHERE Id = 1"), "Padaria Nova");
  EXPECT_FALSE(journalHas("script | Compilando scripts: (000405) | Atualizando Banco de Dados | Sucesso"));
}

// Refusing to close the back office stops the run before the closing phase. It is no error and no
// reason to end the program: all controls come back and the operator can try again later.
TEST_F(UpdateRun, BackOfficeOpenAndNoClosesNothingAndGivesTheButtonsBack) {
  standardScripts();
  programs.start(programs.installed("Quelix.exe"));
  start();
  view.answerNext(Answer::No);
  window->BtnAtualizarClick();

  EXPECT_FALSE(programs.runningFrom(programs.installed("Quelix.exe")).empty());
  EXPECT_TRUE(services.isRunning("RAVAravud"));
  // The list of programs to reopen must stay empty, or a later run would start programs that this
  // one never closed.
  EXPECT_TRUE(state().cdsProgramasReAbrir.names().empty());
  // Closing rows begin with "fechando". rfind from position 0 gives npos for any row that does not
  // begin so, and the row is printed when one does.
  for (const auto& row : journal()) EXPECT_EQ(row.rfind("fechando", 0), std::string::npos) << row;
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_TRUE(controls().BtnFechar.enabled);
  EXPECT_TRUE(controls().BtnSalvar.enabled);
  EXPECT_TRUE(controls().PnGridAndamento.enabled);
  EXPECT_EQ(view.endRequests, 0);
}

// Checks the outermost handler of the run: an exception that no phase deals with must end in an
// error box and put back the state and the controls, because the window stays open.
TEST_F(UpdateRun, AnErrorNoPhaseCatchesLeavesTheWindowUsable) {
  standardScripts();
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  start();
  // The download folder vanishes after start-up: the scripts archive has nowhere to go.
  std::filesystem::remove_all(installation.hostPath("C:\\VOZUzavevoz\\Quelix\\atualizacoes"));
  window->BtnAtualizarClick();

  ASSERT_FALSE(view.boxes.empty());
  EXPECT_EQ(view.boxes.back().icon, window::MessageIcon::Error) << view.boxTexts().back();
  // A flag left set would make every later click on the button do nothing, since a click during a
  // run is ignored.
  EXPECT_FALSE(state().runInProgress);
  EXPECT_TRUE(controls().BtnFechar.visible);
  EXPECT_TRUE(controls().BtnFechar.enabled);
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  // Cancelling has no meaning without a run, so this button goes off while the others come back.
  EXPECT_FALSE(controls().BtnCancelar.enabled);
  EXPECT_TRUE(controls().PnGridAndamento.enabled);
  EXPECT_EQ(view.endRequests, 0);
}

// A stop while the release is being fetched ends the run with nothing closed
// (the shop never stops selling for a release that did not come), and nothing
// is fetched or asked after it.
struct StopDuringTheFetch {
  // The name of the case, used only for the test output through PrintTo.
  const char* what;
  const char* slowPath;       // the transfer under way when the operator stops
  const char* status;         // its status line
  const char* stoppedAction;  // its download row's action, or the path of the URL it names
};

// GoogleTest finds this overload through the struct's own namespace. Without it, a failing case
// would be printed as raw bytes, which are only pointer values.
void PrintTo(const StopDuringTheFetch& stop, std::ostream* out) { *out << stop.what; }

// Joins the run fixture with the parameter, so the same stop is tried on each kind of transfer.
class StopBeforeClosing : public UpdateRun, public testing::WithParamInterface<StopDuringTheFetch> {};

// The stop is clicked from inside the running transfer, as the operator would do it, and the
// checks then go through journal, server, programs, services, database and controls, since each
// could show a phase that went on after the stop.
TEST_P(StopBeforeClosing, StopDuringTheFetchClosesNothingAndFetchesNothingMore) {
  const StopDuringTheFetch& c = GetParam();
  releaseScripts({{"000405.txt", "ALTER TABLE cest ADD COLUMN demo405 INT NULL;\n"}});
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  releasePackage(2, kZEREzevezoRovidu, {{"ZEREzevezoRovidu.exe", "nova"}});
  // Replaces the archive at this path with a long plain body. It is never unpacked, because the
  // stop comes before the transfer is whole.
  server.serveText(c.slowPath, std::string(400'000, 'x'));
  // The body trickles in, so the run handles window messages while only a part has arrived. Sent
  // at once, there would be no moment for the stop.
  server.addFault(c.slowPath, Fault::drip(20'000));
  const pid_t zevidi = programs.start(programs.installed("ZEVIdi.exe"));
  start();
  // Start-up may have asked the services something already, so the later check compares with this
  // count and not with zero.
  const auto serviceRequestsBefore = services.requests().size();
  int stops = 0;
  // The run calls this each time it handles window messages, so the code here stands for what the
  // operator does in the middle of it. The counter limits it to one click, even though the hook is
  // called many times.
  view.onProcessMessages = [&] {
    // In the middle of the body.
    if (stops == 0 && controls().LbGeral.caption.rfind(c.status, 0) == 0 && state().fields.FBytesToTransfer > 0 &&
        controls().BarraAtual.position > 0 && controls().BarraAtual.position < state().fields.FBytesToTransfer) {
      ++stops;
      window->BtnCancelarClick();
    }
  };
  window->BtnAtualizarClick();

  // Guards the test itself: if the condition in the hook never held, the run would simply finish
  // and the checks below would say nothing about a stop.
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(state().runOutcome, window::RunOutcome::Stopped);
  for (const auto& row : journal()) {
    EXPECT_EQ(row.rfind("fechando", 0), std::string::npos) << row;
    EXPECT_EQ(row.rfind("script", 0), std::string::npos) << row;
  }
  // The server's address is known only at run time, so a case that needs it gives a path instead.
  // "/pacotes/REVEvorive.7z" becomes "Baixando (" plus the full URL plus ")", while the text of
  // the scripts case is used as it stands.
  const std::string action =
      c.stoppedAction[0] == '/' ? "Baixando (" + server.url(c.stoppedAction) + ")" : std::string(c.stoppedAction);
  EXPECT_TRUE(journalHas("download | " + action + " | Cancelado pelo Usuário | Falha"))
      << testing::PrintToString(journal());
  // Asked once, never again; nothing after it.
  const auto requests = server.requestsFor(c.slowPath);
  // Only GETs are counted, as a package is also asked for with a HEAD. A second GET would mean
  // that the stop was taken for a failed attempt and retried.
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.method == "GET"; }), 1);
  EXPECT_TRUE(server.requestsFor("/pacotes/ZEREzevezoRovidu.7z").empty());
  // Just the notice of the stop: neither the question about another attempt nor the one about
  // going on without the file may follow a cancel.
  EXPECT_EQ(view.boxTexts(), std::vector<std::string>{"DOWNLOAD CANCELADO pelo Usuário !"});
  // Nothing of the suite was touched: the same program, the services never asked, the database as it was.
  EXPECT_EQ(programs.runningFrom(programs.installed("ZEVIdi.exe")), std::vector<pid_t>{zevidi});
  EXPECT_EQ(services.requests().size(), serviceRequestsBefore);
  EXPECT_TRUE(services.isRunning("RAVAravud"));
  EXPECT_TRUE(services.isRunning("RODUvoruze"));
  EXPECT_EQ(queryOne("SELECT COUNT(*) AS n FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = 'quelix' AND "
                     "TABLE_NAME = 'cest' AND COLUMN_NAME = 'demo405'"),
            "0");
  EXPECT_FALSE(installation.files().fileExists("C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe"));
  // This record is written before anything is closed. If it were here, the next start would open
  // programs and services that were never closed.
  EXPECT_FALSE(installation.files().fileExists(update::kClosedSuiteRecord));
  EXPECT_EQ(controls().LbGeral.caption, "Cancelado pelo Usuário");
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_FALSE(controls().BtnParar.visible);
  EXPECT_FALSE(controls().BtnCancelar.enabled);
  EXPECT_TRUE(controls().PnGridAndamento.enabled);
  EXPECT_EQ(view.endRequests, 0);
  EXPECT_NE(state().mErros.text().find("Atualização interrompida pelo usuário"), std::string::npos)
      << state().mErros.text();
}

// The two cases take different paths: the scripts archive comes first and stops everything after
// it, the package comes from the list with another one waiting behind it. Their download rows are
// also worded differently.
INSTANTIATE_TEST_SUITE_P(EachTransfer, StopBeforeClosing,
                         testing::Values(StopDuringTheFetch{"the scripts archive", "/AtualizacaoSistema/Scripts.7z",
                                                            "Baixando scripts de atualização",
                                                            "Baixando scripts de atualização"},
                                         StopDuringTheFetch{"a package", "/pacotes/REVEvorive.7z",
                                                            "Baixando REVEvorive.7z", "/pacotes/REVEvorive.7z"}));

// Once the suite is closed, a stop lets the package in hand finish, skips the
// rest and still gives the suite back.
TEST_F(UpdateRun, StopDuringTheInstallSkipsTheRestAndStillFinishes) {
  releaseScripts({{"000405.txt", "SELECT 1;\n"}});
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  releasePackage(2, kZEREzevezoRovidu, {{"ZEREzevezoRovidu.exe", "nova"}});
  // Both need an installed version: without one there is no backup step, so the status line the
  // hook waits for would not appear, and the untouched second file could not be told from a
  // missing one.
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe", "antiga");
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\ZEREzevezoRovidu.exe", "antiga");
  start();
  int stops = 0;
  view.onProcessMessages = [&] {
    // The backup of the first package is the point of the stop. From here that package must still
    // be completed, because half a replacement would leave the program unusable.
    if (stops == 0 && controls().LbGeral.caption.rfind("Compactando e salvando versão atual", 0) == 0) {
      ++stops;
      window->BtnCancelarClick();
    }
  };
  window->BtnAtualizarClick();

  EXPECT_EQ(stops, 1);
  EXPECT_EQ(lastRow(), kWithErrors) << testing::PrintToString(journal());
  // The first package is new and the second still old, so the stop took effect between packages
  // and not within one.
  EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe"), "nova");
  EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\ZEREzevezoRovidu.exe"), "antiga");
  EXPECT_FALSE(journalHas("processo | ** ATUALIZANDO: ZEREzevezoRovidu.exe ** | ** INICIANDO ** | Sucesso"));
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_FALSE(controls().BtnParar.visible);
  EXPECT_FALSE(controls().BtnCancelar.enabled);
  EXPECT_TRUE(services.isRunning("RAVAravud"));  // the finishing phase started them again
  EXPECT_EQ(view.endRequests, 0);

  // The list and the run's log say the operator stopped it and what was left, not a network fault.
  const std::string errors = state().mErros.text();
  // "02)" opens the messages of a failed transfer. A skipped package must not be reported that
  // way, since its archive had been fetched.
  EXPECT_EQ(errors.find("02)"), std::string::npos) << errors;
  const std::string log = installation.readFile("C:\\VOZUzavevoz\\Quelix\\logs\\Atualizador_15122026.txt");
  for (const std::string& said :
       {std::string("Atualização interrompida pelo usuário antes de instalar todos os pacotes !"),
        std::string("Pacote não instalado por causa da interrupção: ZEREzevezoRovidu.7z")}) {
    EXPECT_NE(errors.find(said), std::string::npos) << errors;
    // The list is in UTF-8 but the log file is in code page 1252, so the text is converted before
    // the search. The "ç" is two bytes in the first and one in the second; unconverted, a sentence
    // with accents would not be found.
    EXPECT_NE(log.find(sysutil::utf8ToCp1252(said)), std::string::npos) << said;
  }
}

// The same cancel button, but pressed between the closing and the first script. It is handled as a
// stop and not as skipped packages: no script runs, the finishing phase is not reached and the
// services stay stopped.
TEST_F(UpdateRun, StopBeforeANumberedScriptIsTheCancelStop) {
  standardScripts();
  start();
  // While the suite is being closed (the scripts were fetched and extracted before).
  view.onProcessMessages = [&] {
    // The caption stays the same over many message rounds. The check on vCancelar makes sure that
    // the click comes only once.
    if (controls().LbGeral.caption == "Fechando aplicações e serviços abertos" && state().fields.vCancelar == 0) {
      window->BtnCancelarClick();
    }
  };
  window->BtnAtualizarClick();

  // Counted and not just looked for, because the stop must be announced a single time even if
  // several phases notice it.
  EXPECT_EQ(count(view.boxTexts(), "CANCELADO pelo Usuário !"), 1u) << testing::PrintToString(view.boxTexts());
  EXPECT_FALSE(journalHas("script | Compilando scripts: (000405) | Atualizando Banco de Dados | Sucesso"));
  EXPECT_EQ(controls().LbGeral.caption, "Cancelado pelo Usuário");
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_FALSE(controls().BtnParar.visible);
  EXPECT_FALSE(services.isRunning("RAVAravud"));  // left stopped: the run never reached its end
  EXPECT_NE(lastRow().rfind("processo | Atualização Finalizada", 0), 0u);
}

// The switch alone, without a pre-download that went through, keeps nothing:
// the run builds its catalogue from the portal and fetches the scripts archive
// although an earlier process left one; afterwards the marks are gone.
TEST_F(UpdateRun, BackgroundSwitchWithoutAPreDownloadRunsFromScratch) {
  standardScripts();
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova versão"}});
  // This is no valid archive. If the run used it instead of fetching its own, extraction would
  // fail, so success together with one request shows that it was replaced.
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z", "left by another process");
  start();
  // Set after start-up and without BaixouListaArq and BaixouScripts, which mark a list and scripts
  // that were really fetched in the background.
  state().fields.SegundoPlano = true;
  state().timers.TmMinimizar.enabled = false;

  window->BtnAtualizarClick();

  EXPECT_EQ(lastRow(), kSuccess) << testing::PrintToString(journal()) << state().mErros.text();
  EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe"), "nova versão");
  EXPECT_EQ(server.requestsFor("/AtualizacaoSistema/Scripts.7z").size(), 1u);
  EXPECT_EQ(controls().LbVersaoAtual.caption, "000407");
  // The marks hold for one run only. If they stayed, the next run in this process would take
  // results for present that this run has already used up and deleted.
  EXPECT_FALSE(state().fields.SegundoPlano);
  EXPECT_FALSE(state().fields.BaixouScripts);
  EXPECT_FALSE(state().fields.BaixouListaArq);
}

// Whatever a run found, the next run in the same process starts from scratch.
TEST_F(UpdateRun, RunThatStopsEarlyStillForgetsTheBackgroundResults) {
  standardScripts();
  programs.start(programs.installed("Quelix.exe"));
  start();
  // A reference to the window's own state, so the checks after the click see what the run left
  // there.
  auto& f = state().fields;
  f.SegundoPlano = true;
  f.BaixouListaArq = true;
  f.BaixouScripts = true;
  window::PackageRecord kept;
  // A list entry as a finished background download leaves it. The mark is the text "True" or
  // "False" and not a bool, so it has to be compared as text.
  kept.Arquivo = "REVEvorive.7z";
  kept.Baixou2Plano = "True";
  state().cdsArquivosAtualizar.append(kept);
  view.answerNext(Answer::No);  // the back office stays open: the run stops there

  window->BtnAtualizarClick();

  EXPECT_FALSE(f.SegundoPlano);
  EXPECT_FALSE(f.BaixouListaArq);
  EXPECT_FALSE(f.BaixouScripts);
  ASSERT_EQ(state().cdsArquivosAtualizar.size(), 1u);  // kept through that run, then unmarked
  // The entry itself survives, only its mark is cleared. The next run therefore fetches this
  // archive again instead of relying on a file from before.
  EXPECT_EQ(state().cdsArquivosAtualizar.records()[0].Baixou2Plano, "False");
}

// The run handles window messages while it works, so a second click can arrive inside the first
// call. It must return at once: a nested run would close, script and install in the middle of the
// outer one.
TEST_F(UpdateRun, SecondActivationDuringARunStartsNothing) {
  standardScripts();
  start();
  int nested = 0;
  view.onProcessMessages = [&] {
    // runInProgress makes sure the outer run has begun; the counter keeps the nested click from
    // being repeated in each message round.
    if (state().runInProgress && nested == 0) {
      ++nested;
      window->BtnAtualizarClick();  // a second click while the first run works
    }
  };
  window->BtnAtualizarClick();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(lastRow(), kSuccess);
  // Script 405 ran once. A nested run would have added a second row.
  EXPECT_EQ(count(journal(), "script | Compilando scripts: (000405) | Atualizando Banco de Dados | Sucesso"), 1u);
}

// Before the closing phase nothing needs to be put back, so a confirmed close ends the program on
// the spot. Compare the later test in which the close comes during the closing phase and has to
// wait.
TEST_F(UpdateRun, CloseConfirmedBeforeTheClosingPhaseEndsAtOnceWithNothingClosed) {
  standardScripts();
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  programs.start(programs.installed("ZEVIdi.exe"));
  start();
  int closes = 0;
  view.onProcessMessages = [&] {
    // The run is reading the portal: the button is still enabled.
    if (closes == 0 && state().runInProgress && controls().BtnFechar.enabled) {
      ++closes;
      // Queued right before the click, as closing during a run asks for confirmation and the
      // answer must be there when it does.
      view.answerNext(Answer::Yes);
      window->BtnFecharClick();
    }
  };
  // In the tests, ending at once throws this exception instead of ending the process. It unwinds
  // the whole run, so nothing after that point is executed, as with a real end.
  EXPECT_THROW(window->BtnAtualizarClick(), testsupport::EndedAtOnce);

  EXPECT_EQ(closes, 1);
  EXPECT_EQ(view.endsAtOnce, 1);
  EXPECT_FALSE(programs.runningFrom(programs.installed("ZEVIdi.exe")).empty());
  EXPECT_TRUE(services.isRunning("RAVAravud"));
  EXPECT_TRUE(services.isRunning("RODUvoruze"));
  for (const auto& row : journal()) EXPECT_EQ(row.rfind("fechando", 0), std::string::npos) << row;
  // The close came while the portal was being read, before the first transfer, so the server must
  // not have been asked for either archive.
  EXPECT_TRUE(server.requestsFor("/AtualizacaoSistema/Scripts.7z").empty());
  EXPECT_TRUE(server.requestsFor("/pacotes/REVEvorive.7z").empty());
}

// The program ended in the middle of any of its transfers leaves no part of
// the file behind, for a later run to take for a whole one.
struct TransferEndedEarly {
  // The name of the case, for the test output only.
  const char* what;
  const char* path;     // on the release server
  const char* partial;  // the file its body grows in
  const char* target;   // the name it takes once whole
};

// Prints a failing case by its name instead of the bytes of its four pointers.
void PrintTo(const TransferEndedEarly& transfer, std::ostream* out) { *out << transfer.what; }

// Runs the same early end on each kind of transfer, since they do not share the name of the file
// in progress.
class EndedDuringATransfer : public UpdateRun, public testing::WithParamInterface<TransferEndedEarly> {};

// A transfer grows in a file of its own and gets the final name when it is whole. This test ends
// the program in between and requires that neither file is left.
TEST_P(EndedDuringATransfer, CloseConfirmedInTheMiddleLeavesNoPartOfIt) {
  const TransferEndedEarly& c = GetParam();
  standardScripts();
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  // Long and slow, so that a file in progress really exists on disk when the hook looks for it.
  // The content does not matter, as the transfer never finishes.
  server.serveText(c.path, std::string(200'000, 'z'));
  server.addFault(c.path, Fault::drip(20'000));
  start();
  bool partialWhileFetching = false;
  view.onProcessMessages = [&] {
    // The file must exist and the bar must have moved, so the close falls into the body and not
    // into the moment before the first bytes.
    if (!partialWhileFetching && installation.files().fileExists(c.partial) && controls().BarraAtual.position > 0) {
      partialWhileFetching = true;
      view.answerNext(Answer::Yes);
      window->BtnFecharClick();
    }
  };
  // Starts as true so that the test fails if the hook below is never called.
  bool partialAtTheEnd = true;
  // Looks at the disk at the very moment of the end. Checking only after the exception would be
  // too late: its unwinding runs destructors that could delete the file, and a real end of the
  // process runs none of them.
  view.onEndAtOnce = [&] { partialAtTheEnd = installation.files().fileExists(c.partial); };

  EXPECT_THROW(window->BtnAtualizarClick(), testsupport::EndedAtOnce);

  EXPECT_TRUE(partialWhileFetching);
  EXPECT_FALSE(partialAtTheEnd) << "the program ended with a part of " << c.target << " left behind";
  // The final name must not exist either, because a later run would take a file with that name for
  // a whole one.
  EXPECT_FALSE(installation.files().fileExists(c.target));
}

// The name in progress depends on the transfer: the archiver and the scripts archive use
// ".parcial", a package uses ".part". The archiver also lies in the installation folder and not in
// the download folder.
INSTANTIATE_TEST_SUITE_P(EachTransfer, EndedDuringATransfer,
                         testing::Values(TransferEndedEarly{"the archiver", "/AtualizacaoSistema/7zG.exe",
                                                            "C:\\VOZUzavevoz\\Quelix\\7zG.exe.parcial",
                                                            "C:\\VOZUzavevoz\\Quelix\\7zG.exe"},
                                         TransferEndedEarly{"the scripts archive", "/AtualizacaoSistema/Scripts.7z",
                                                            "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z.parcial",
                                                            "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z"},
                                         TransferEndedEarly{"a package", "/pacotes/REVEvorive.7z",
                                                            "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\REVEvorive.7z.part",
                                                            "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\REVEvorive.7z"}));

// Once the closing has begun, a confirmed close may not cut it off, as programs and services would
// be left half closed. It acts as a cancel first, and the request to end follows when the run has
// stopped.
TEST_F(UpdateRun, CloseConfirmedDuringTheClosingPhaseEndsOnceTheRunHasStopped) {
  standardScripts();
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  start();
  int closes = 0;
  view.onProcessMessages = [&] {
    if (closes == 0 && controls().LbGeral.caption == "Fechando aplicações e serviços abertos") {
      ++closes;
      view.answerNext(Answer::Yes);
      window->BtnFecharClick();
      // Checked inside the hook, directly after the click: the request may come only later, when
      // the click on the update button returns.
      EXPECT_EQ(view.endRequests, 0) << "not in the middle of closing";
    }
  };
  window->BtnAtualizarClick();

  EXPECT_EQ(closes, 1);
  // The immediate end, which the earlier phases use, must not be taken here; the ordinary request
  // to end is made once instead.
  EXPECT_EQ(view.endsAtOnce, 0);
  EXPECT_EQ(view.endRequests, 1);
  EXPECT_EQ(count(view.boxTexts(), "CANCELADO pelo Usuário !"), 1u) << testing::PrintToString(view.boxTexts());
  EXPECT_FALSE(journalHas("script | Compilando scripts: (000405) | Atualizando Banco de Dados | Sucesso"));
  // Fetched before the closing, never installed.
  EXPECT_EQ(server.requestsFor("/pacotes/REVEvorive.7z").size(), 2u);
  EXPECT_FALSE(installation.files().fileExists("C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe"));
}

// Three packages cover the cases of the digest column: matching, different and NULL. A different
// digest counts as a failed transfer, with the usual attempts and questions, and the archive never
// gets as far as the backup step.
TEST_F(UpdateRun, ArchiveWhoseSha256DiffersIsAFailedTransferAndNothingIsTouched) {
  // The column is added only here, so the other tests run against a portal table without it and
  // show that it is optional.
  sql("ALTER TABLE duzivazurezeduziv.ArquivosAtualizacao ADD COLUMN Sha256 VARCHAR(80) NULL");
  releaseScripts({{"000405.txt", "SELECT 1;\n"}});
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  releasePackage(2, kZEREzevezoRovidu, {{"ZEREzevezoRovidu.exe", "nova"}});
  releasePackage(3, kCartaoCliente, {{"CartaoCliente.dll", "nova"}});
  // Reads the released archive itself, so the expected digest is right whatever bytes the archiver
  // produced for this run.
  const auto digestOf = [&](const std::string& arquivo) {
    return sysutil::sha256HexOfFile(installation.root() / "release" / arquivo);
  };
  std::string upper = digestOf("REVEvorive.7z");
  // The cast to unsigned char is needed because toupper is not defined for negative values, and a
  // plain char may be signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Written in capitals with a blank on each side: case and surrounding blanks must not matter in
  // the comparison. The 64 digits and 2 blanks make 66 characters, which fit into the column.
  sql("UPDATE duzivazurezeduziv.ArquivosAtualizacao SET Sha256 = ' " + upper + " ' WHERE id = 1");
  // The digest of another archive: the server sends the wrong file.
  const std::string expected = digestOf("REVEvorive.7z");
  sql("UPDATE duzivazurezeduziv.ArquivosAtualizacao SET Sha256 = '" + expected + "' WHERE id = 2");
  // id 3 keeps NULL: nothing to compare with.
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\ZEREzevezoRovidu.exe", "versão instalada");
  start();
  view.answerNext(Answer::No);   // after three attempts: do not try again
  view.answerNext(Answer::Yes);  // and go on without it
  window->BtnAtualizarClick();

  EXPECT_EQ(lastRow(), kWithErrors) << testing::PrintToString(journal());
  EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe"), "nova");
  EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\CartaoCliente.dll"), "nova");
  EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\ZEREzevezoRovidu.exe"), "versão instalada");
  EXPECT_FALSE(installation.files().fileExists("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\ZEREzevezoRovidu.7z"))
      << "no backup step for an archive that is not the released one";
  // The rejected archive is deleted, so that no later run takes it for a good one.
  EXPECT_FALSE(installation.files().fileExists("C:\\VOZUzavevoz\\Quelix\\atualizacoes\\ZEREzevezoRovidu.7z"));

  const std::string url = server.url("/pacotes/ZEREzevezoRovidu.7z");
  EXPECT_EQ(server.requestsFor("/pacotes/ZEREzevezoRovidu.7z").size(), 6u) << "three attempts of HEAD and GET";
  const std::string question =
      "01) O Arquivo abaixo não foi baixado corretamente. Foram realizadas (3) tentativas "
      "de download.\n\nArquivo: " +
      url + "\n\nDeseja tentar baixa-lo novamente ?";
  // The question comes once, after the third attempt, because the answer is No.
  EXPECT_EQ(count(view.boxTexts(), question), 1u) << testing::PrintToString(view.boxTexts());
  const std::string errors = state().mErros.text();
  // The list gives both digests, expected and received, in lower case as sha256HexOfFile returns
  // them, so the operator can tell a wrong file from a wrong entry in the portal.
  EXPECT_NE(errors.find("01) O arquivo: " + url + " - SHA-256 diferente do informado pelo portal (esperado: " +
                        expected + ", recebido: " + digestOf("ZEREzevezoRovidu.7z") + ")"),
            std::string::npos)
      << errors;
  // One row for each of the three attempts: every fetched copy is checked, not only the last.
  EXPECT_EQ(count(journal(), "download | Baixando (" + url + ") | SHA-256 do arquivo não confere | Falha"), 3u)
      << testing::PrintToString(journal());
}

// What cannot be fetched is known before anything is closed: the scripts
// archive stops the run there; a package that cannot be fetched is the
// operator's choice, to go on without it or to stop with the suite untouched.
struct FetchFailure {
  // The name of the case, for the test output only.
  const char* what;
  // When set, the scripts archive answers 404 and the run must stop there without a question;
  // otherwise only the third package fails.
  bool scriptsArchiveMissing;
  // Empty means that no question may come. It both supplies the answer and decides how often the
  // question is expected.
  std::optional<Answer> goOnWithoutIt;  // the answer to the one question, when asked
};

// Prints a failing case by its name, which tells the operator's choice as well.
void PrintTo(const FetchFailure& failure, std::ostream* out) { *out << failure.what; }

// One fixture for all three cases, since they share the release and differ only in what fails and
// what is answered.
class FetchBeforeClosing : public UpdateRun, public testing::WithParamInterface<FetchFailure> {};

// The first part checks what holds in every case, the middle the one case that goes on and
// returns, and the rest the two cases that stop. Those two must leave everything as it was before
// the click.
TEST_P(FetchBeforeClosing, AReleaseThatCannotBeFetchedWholeClosesNothingUnlessTheOperatorGoesOn) {
  const FetchFailure& c = GetParam();
  standardScripts();
  if (c.scriptsArchiveMissing) server.addFault("/AtualizacaoSistema/Scripts.7z", Fault::status(404));
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  releasePackage(2, kZEREzevezoRovidu, {{"ZEREzevezoRovidu.exe", "nova"}});
  releasePackage(3, kCartaoCliente, {{"CartaoCliente.dll", "nova"}});
  // Set in each case, also when the scripts archive is missing; there the run stops before it gets
  // to this package.
  server.addFault("/pacotes/CartaoCliente.7z", Fault::status(404));
  releasePackage(4, kFast, {{"Fast/vendas.fr3", "relatório novo"}});
  for (const char* installed : {"REVEvorive.exe", "ZEREzevezoRovidu.exe", "CartaoCliente.dll"}) {
    installation.writeFile(std::string("C:\\VOZUzavevoz\\Quelix\\") + installed, "versão instalada");
  }
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\Relatorios\\Fast\\vendas.fr3", "relatório antigo");
  // The process id is kept to show later that this very process was left running.
  const pid_t zevidi = programs.start(programs.installed("ZEVIdi.exe"));
  start();
  const auto serviceRequestsBefore = services.requests().size();
  // An answer is queued only when a question is expected, so the check for unused answers below
  // holds in all three cases.
  if (c.goOnWithoutIt) view.answerNext(*c.goOnWithoutIt);

  window->BtnAtualizarClick();

  EXPECT_EQ(view.unusedAnswers(), 0u);
  const auto texts = view.boxTexts();
  const std::string question = std::string(kFetchFailedStart) + "CartaoCliente.7z\n\n" + kFetchFailedQuestion;
  // An empty optional counts as false, so the case of the scripts archive expects no question at
  // all.
  EXPECT_EQ(count(texts, question), c.goOnWithoutIt ? 1u : 0u) << testing::PrintToString(texts);
  const std::string installedCartao = installation.readFile("C:\\VOZUzavevoz\\Quelix\\CartaoCliente.dll");
  // Holds in every case: whether the run goes on or stops, a package that was not fetched leaves
  // its installed version alone.
  EXPECT_EQ(installedCartao, "versão instalada");
  const std::string notFetched = "02) Não foi possível copiar o arquivo: " + server.url("/pacotes/CartaoCliente.7z") +
                                 " - Exceção: HTTP/1.1 404 Not Found";

  // An empty optional is unequal to any answer, so the case of the scripts archive goes past this
  // block to the checks of a stopped run.
  if (c.goOnWithoutIt == Answer::Yes) {
    // The rest installed from what was fetched, each archive asked for once; the failure stays listed.
    EXPECT_EQ(lastRow(), kWithErrors) << testing::PrintToString(journal());
    EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe"), "nova");
    EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\Relatorios\\Fast\\vendas.fr3"), "relatório novo");
    for (const char* archive : {"/pacotes/REVEvorive.7z", "/pacotes/ZEREzevezoRovidu.7z", "/pacotes/Fast.7z"}) {
      // One HEAD and one GET: the install uses the archives fetched before the closing and does
      // not ask the server for them again.
      EXPECT_EQ(server.requestsFor(archive).size(), 2u) << archive;
    }
    EXPECT_NE(state().mErros.text().find(notFetched), std::string::npos) << state().mErros.text();
    EXPECT_FALSE(journalHas("processo | ** ATUALIZANDO: CartaoCliente.dll ** | ** INICIANDO ** | Sucesso"));
    EXPECT_EQ(controls().LbVersaoAtual.caption, "000407");
    return;
  }

  // Stopped before the closing: programs, services, files and database as they were.
  EXPECT_EQ(state().runOutcome, window::RunOutcome::Stopped);
  for (const auto& row : journal()) {
    EXPECT_EQ(row.rfind("fechando", 0), std::string::npos) << row;
    EXPECT_EQ(row.rfind("script", 0), std::string::npos) << row;
    EXPECT_EQ(row.rfind("processo | ** ATUALIZANDO", 0), std::string::npos) << row;
  }
  EXPECT_EQ(programs.runningFrom(programs.installed("ZEVIdi.exe")), std::vector<pid_t>{zevidi});
  EXPECT_EQ(services.requests().size(), serviceRequestsBefore);
  EXPECT_TRUE(services.isRunning("RAVAravud"));
  EXPECT_TRUE(services.isRunning("RODUvoruze"));
  EXPECT_FALSE(installation.files().fileExists(update::kClosedSuiteRecord));
  for (const char* installed : {"REVEvorive.exe", "ZEREzevezoRovidu.exe"}) {
    EXPECT_EQ(installation.readFile(std::string("C:\\VOZUzavevoz\\Quelix\\") + installed), "versão instalada")
        << installed;
  }
  EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\Relatorios\\Fast\\vendas.fr3"), "relatório antigo");
  EXPECT_FALSE(installation.files().fileExists("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\REVEvorive.7z"));
  // The installed version has not moved from its starting value, so no script ran; with the
  // standard scripts a finished run would have set 000407.
  EXPECT_EQ(queryOne("SELECT ultima_atualizacao FROM quelix.configuracoes"), "000405");
  EXPECT_EQ(queryOne("SELECT COUNT(*) AS n FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'quelix' AND "
                     "TABLE_NAME = 'novidades'"),
            "0");
  EXPECT_EQ(queryOne("SELECT Fantasia_empre FROM quelix.parametros WHERE Id = 1"), "Padaria São João");
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_TRUE(controls().BtnFechar.enabled);
  EXPECT_FALSE(controls().BtnParar.visible);
  EXPECT_FALSE(controls().BtnCancelar.enabled);
  EXPECT_TRUE(controls().PnGridAndamento.enabled);
  EXPECT_EQ(view.endRequests, 0);
  if (c.scriptsArchiveMissing) {
    EXPECT_EQ(controls().LbGeral.caption, "Falha ao baixar os scripts");
    // Without the scripts no package could be installed, so the run does not spend time on
    // fetching them.
    EXPECT_TRUE(server.requestsFor("/pacotes/REVEvorive.7z").empty()) << "nothing more is fetched";
  } else {
    EXPECT_NE(state().mErros.text().find(notFetched), std::string::npos) << state().mErros.text();
    EXPECT_EQ(controls().LbGeral.caption, "Atualização cancelada: arquivos não baixados, nada foi fechado");
  }
}

// A missing scripts archive leaves no choice, a missing package leaves two. The third package is
// used so that others lie before and after it in the list.
INSTANTIATE_TEST_SUITE_P(Failures, FetchBeforeClosing,
                         testing::Values(FetchFailure{"the scripts archive", true, std::nullopt},
                                         FetchFailure{"the third package, the operator stops", false, Answer::No},
                                         FetchFailure{"the third package, the operator goes on", false, Answer::Yes}));

}  // namespace

namespace {

// A second copy (another user's, say) finds the installation being updated: it
// says so and touches nothing.
TEST_F(UpdateRun, AnotherCopyUpdatingTheInstallationKeepsThisOneOff) {
  standardScripts();
  releasePackage(3, kREVEvorive, {{"REVEvorive.exe", "nova versão"}});
  programs.start(programs.installed("ZEVIdi.exe"));
  start();
  installation.createFolder("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\");
  // A second holder of the same lock file, in this process, stands for the other copy. It keeps
  // the lock until the end of the test, and the assertion below makes sure that it really has it.
  sysutil::InstallationLock otherCopy(installation.hostPath(update::kInstallationLockFile));
  ASSERT_TRUE(otherCopy.held());

  window->BtnAtualizarClick();

  const std::string busy =
      "A instalação está sendo atualizada por outra cópia do Atualizador. Tente novamente quando ela terminar.";
  EXPECT_EQ(view.boxTexts(), std::vector<std::string>{busy});
  // The message is both shown and listed, so it can still be read after the box is closed.
  EXPECT_EQ(updatetest::errorMessages(state().mErros), std::vector<std::string>{busy});
  EXPECT_TRUE(journal().empty()) << testing::PrintToString(journal());
  EXPECT_FALSE(programs.runningFrom(programs.installed("ZEVIdi.exe")).empty());
  EXPECT_TRUE(services.isRunning("RAVAravud"));
  EXPECT_FALSE(installation.files().fileExists("C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe"));
  EXPECT_EQ(queryOne("SELECT ultima_atualizacao FROM quelix.configuracoes"), "000405");
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
}

// A sign, not a fixed time: the program appears once its detached start has run.
bool waitUntilRunning(const testsupport::SuitePrograms& programs, const std::string& windowsPath) {
  // At most 1000 polls with 10 ms between them, so about 10 seconds of real time before it gives
  // up. It returns as soon as the program is seen, so a good run hardly waits.
  for (int poll = 0; poll < 1000; ++poll) {
    if (!programs.runningFrom(windowsPath).empty()) return true;
    ::usleep(10'000);
  }
  // The caller turns this into a failed check with the program's name, so a program that never
  // starts does not hang the test.
  return false;
}

// What a run cut off had closed (its record, written before it closed anything)
// is opened again by the next start, and the next run's journal says so.
TEST_F(UpdateRun, AStartAfterACutOffRunOpensAgainWhatThatRunClosed) {
  standardScripts();
  // Installed but not started: that is how a cut-off run leaves the programs it had closed.
  programs.install(programs.installed("Quelix.exe"));
  programs.install(programs.installed("VIVOve.exe"));
  // The record has one name to a line, with "servicos" standing for the services. notepad.exe is
  // no program of the suite, and the journal row checked below leaves it out.
  installation.writeFile(update::kClosedSuiteRecord, "servicos\nQuelix.exe\nVIVOve.exe\nnotepad.exe\n");
  // The services must really be down, or the checks after the start would pass without anything
  // having been opened again.
  services.stop("RAVAravud");
  services.stop("RODUvoruze");

  start();

  for (const char* program : {"Quelix.exe", "VIVOve.exe"}) {
    EXPECT_TRUE(waitUntilRunning(programs, programs.installed(program))) << program;
  }
  EXPECT_TRUE(services.isRunning("RAVAravud"));
  EXPECT_TRUE(services.isRunning("RODUvoruze"));
  // The record goes once its content has been dealt with. Left there, each later start would try
  // to open the same programs.
  EXPECT_FALSE(installation.files().fileExists(update::kClosedSuiteRecord));

  view.answerNext(Answer::Yes);  // the back office is open again: close it
  window->BtnAtualizarClick();
  EXPECT_EQ(lastRow(), kSuccess) << testing::PrintToString(journal());
  ASSERT_FALSE(journal().empty());
  // Start-up runs before there is a journal to write to, so its row is kept and becomes the first
  // one of the next run.
  EXPECT_EQ(journal().front(),
            "processo | Atualização interrompida: reabrindo o que ela fechou | Serviços: RAVAravud, RODUvoruze; "
            "Programas: Quelix.exe, VIVOve.exe | Sucesso");
}

// The record is on disk while the suite is closed, and gone once the run has opened it again.
TEST_F(UpdateRun, WhatTheRunClosesIsRecordedUntilItIsOpenAgain) {
  releaseScripts({{"000405.txt", ""}});  // an empty script stops the run with the suite closed
  programs.start(programs.installed("ZEVIdi.exe"));
  start();
  window->BtnAtualizarClick();

  EXPECT_TRUE(programs.runningFrom(programs.installed("ZEVIdi.exe")).empty());
  // The services come first and the programs after them, in the form a later start reads. The run
  // stopped with the suite closed, so the record has to be there still.
  EXPECT_EQ(installation.readFile(update::kClosedSuiteRecord), "servicos\nZEVIdi.exe\n");
}

}  // namespace

namespace {

// Ends in a backslash, so that a file name can be appended directly.
const std::string kQuelixFolder = "C:\\VOZUzavevoz\\Quelix\\";
const std::string kDravonRecord = std::string(update::kPendingReplaceRecord);

// Builds a replace record of four lines: kind, target, the new version being prepared and the old
// version set aside. For "Exe" and a target ending in Dravon.exe, the last two lines end in
// Dravon.exe.atualizando and Dravon.exe.anterior.
std::string replaceRecord(const std::string& kind, const std::string& target) {
  return kind + "\n" + target + "\n" + target + ".atualizando\n" + target + ".anterior\n";
}

// Start-up puts a cut-off run right only while it holds the installation:
// another copy updating it keeps this one's hands off the replace record, the
// version aside and what the cut-off run closed; once that copy is gone, the
// next start does it all.
TEST_F(UpdateRun, AStartWhileAnotherCopyHoldsTheInstallationLeavesTheCutOffRunAlone) {
  programs.install(programs.installed("Quelix.exe"));
  installation.writeFile(update::kClosedSuiteRecord, "servicos\nQuelix.exe\n");
  services.stop("RAVAravud");
  installation.writeFile(kDravonRecord, replaceRecord("Exe", kQuelixFolder + "Dravon.exe"));
  // The state of a replacement cut off half way: the old version is aside and nothing is in its
  // place. The only copy of the program is this file, so it may be touched only by a copy that
  // holds the lock.
  installation.writeFile(kQuelixFolder + "Dravon.exe.anterior", "antiga");
  {
    installation.createFolder("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\");
    sysutil::InstallationLock otherCopy(installation.hostPath(update::kInstallationLockFile));
    ASSERT_TRUE(otherCopy.held());

    start();

    // The record, the version aside, the empty target and the record of closed programs are all
    // checked as written above, since start-up without the lock may change none of them.
    EXPECT_EQ(installation.readFile(kDravonRecord), replaceRecord("Exe", kQuelixFolder + "Dravon.exe"));
    EXPECT_EQ(installation.readFile(kQuelixFolder + "Dravon.exe.anterior"), "antiga");
    EXPECT_FALSE(installation.files().fileExists(kQuelixFolder + "Dravon.exe"));
    EXPECT_EQ(installation.readFile(update::kClosedSuiteRecord), "servicos\nQuelix.exe\n");
    EXPECT_TRUE(state().rowsForNextRun.empty());
    EXPECT_TRUE(programs.runningFrom(programs.installed("Quelix.exe")).empty());
    EXPECT_FALSE(services.isRunning("RAVAravud"));
    // The first window goes before the second start. The other copy's lock ends with this block,
    // so the start below finds the installation free.
    window.reset();
  }

  start();
  // With no new version in place, the old one is put back under its own name and the record is
  // dropped.
  EXPECT_EQ(installation.readFile(kQuelixFolder + "Dravon.exe"), "antiga");
  EXPECT_FALSE(installation.files().fileExists(kDravonRecord));
  EXPECT_FALSE(installation.files().fileExists(update::kClosedSuiteRecord));
  EXPECT_FALSE(programs.runningFrom(programs.installed("Quelix.exe")).empty());
  EXPECT_TRUE(services.isRunning("RAVAravud"));
  // One row for the replacement put right and one for what was opened again, both waiting for the
  // next run's journal.
  EXPECT_EQ(state().rowsForNextRun.size(), 2u);
}

// A program the cut-off run closed that is running again by the next start
// (the operator opened it) is not started a second time.
TEST_F(UpdateRun, AStartOpensAgainOnlyWhatIsNotRunning) {
  const pid_t running = programs.start(programs.installed("Quelix.exe"));
  programs.install(programs.installed("VIVOve.exe"));
  // Without the line "servicos", as for a run cut off when only programs had been noted as closed.
  installation.writeFile(update::kClosedSuiteRecord, "Quelix.exe\nVIVOve.exe\n");

  start();

  // Each start has run (exec included) by the time start-up goes on.
  EXPECT_EQ(programs.runningFrom(programs.installed("Quelix.exe")), std::vector<pid_t>{running});
  EXPECT_EQ(programs.runningFrom(programs.installed("VIVOve.exe")).size(), 1u);
}

// A second run of the same window after the first one stopped with the suite
// closed adds to the record of what is closed: a cut-off of the second still
// reopens what the first closed, and its end opens it all again.
TEST_F(UpdateRun, ASecondRunInTheSameWindowKeepsWhatTheFirstClosed) {
  releaseScripts({{"000405.txt", ""}});  // an empty script stops the run with the suite closed
  programs.start(programs.installed("ZEVIdi.exe"));
  start();
  window->BtnAtualizarClick();
  ASSERT_EQ(installation.readFile(update::kClosedSuiteRecord), "servicos\nZEVIdi.exe\n");

  // This run stops at the same empty script. If it wrote its record anew from what it closed
  // itself, ZEVIdi would be lost from it.
  window->BtnAtualizarClick();  // closes nothing more: ZEVIdi is closed already
  EXPECT_EQ(installation.readFile(update::kClosedSuiteRecord), "servicos\nZEVIdi.exe\n");

  // Replaces the empty script, so that the third run can reach its end and open what the first one
  // closed.
  standardScripts();
  window->BtnAtualizarClick();
  EXPECT_EQ(lastRow(), kSuccess) << testing::PrintToString(journal());
  // Opened exactly once, although three runs had it on their record.
  EXPECT_EQ(programs.runningFrom(programs.installed("ZEVIdi.exe")).size(), 1u);
  EXPECT_FALSE(installation.files().fileExists(update::kClosedSuiteRecord));
}

// A replace record that does not match what is on disk (a folder's record, and
// files in the target's place and aside) is none of this program's: it is kept
// aside, and the run installs every package.
TEST_F(UpdateRun, ARecordThatDoesNotMatchTheDiskIsKeptAsideAndTheRunGoesOn) {
  standardScripts();
  releaseProgramPackage(1, kDravon);
  releasePackage(3, kREVEvorive, {{"REVEvorive.exe", "nova versão"}});
  // The record says "Pasta", but the version set aside below is a file. Settling it as it stands
  // could delete or move something the program did not put there, so it is refused.
  const std::string record = replaceRecord("Pasta", kQuelixFolder + "Dravon.exe");
  installation.writeFile(kDravonRecord, record);
  installation.writeFile(kQuelixFolder + "Dravon.exe", "instalada");
  installation.writeFile(kQuelixFolder + "Dravon.exe.anterior", "do operador");
  start();
  const std::string kept = kQuelixFolder + "BackupAtualizacao\\SubstituicaoPendente.recusado.txt";
  // The record is moved as it was, so the operator can still read what it said.
  EXPECT_EQ(installation.readFile(kept), record);
  EXPECT_EQ(installation.readFile(kQuelixFolder + "Dravon.exe"), "instalada") << "start-up touches nothing of it";
  EXPECT_EQ(installation.readFile(kQuelixFolder + "Dravon.exe.anterior"), "do operador");

  window->BtnAtualizarClick();

  // The run itself goes through, but the refused record stands in the error list and that alone
  // makes the ending one with errors.
  EXPECT_EQ(lastRow(), kWithErrors) << testing::PrintToString(journal());
  EXPECT_EQ(updatetest::errorMessages(state().mErros),
            std::vector<std::string>{"Registro de substituição pendente recusado (o que está no local de reserva não "
                                     "é do tipo que o registro indica (Exe: arquivo, Pasta: pasta)): " +
                                     kept});
  EXPECT_EQ(installation.readFile(kQuelixFolder + "REVEvorive.exe"), "nova versão");
  // The package of the same target is installed as usual. The refused record is out of the way and
  // no longer holds it back.
  EXPECT_NE(installation.readFile(kQuelixFolder + "Dravon.exe"), "instalada");
  EXPECT_EQ(testsupport::list7z(installation.hostPath(kQuelixFolder + "BackupAtualizacao\\Dravon.7z")),
            std::vector<std::string>{"Dravon.exe"});
  EXPECT_TRUE(update::pendingReplaceRecords(installation.files()).empty());
}

// A record of ours that cannot be settled now (the version aside held open by
// another program) holds back its own package only; a later start settles it.
TEST_F(UpdateRun, AReplaceThatCannotBeSettledNowHoldsBackOnlyItsOwnPackage) {
  standardScripts();
  releaseProgramPackage(1, kDravon);
  releasePackage(3, kREVEvorive, {{"REVEvorive.exe", "nova versão"}});
  // Cut off one step later than a replacement with an empty target: the new version is in place
  // and only the old one aside remains to be removed.
  installation.writeFile(kDravonRecord, replaceRecord("Exe", kQuelixFolder + "Dravon.exe"));
  installation.writeFile(kQuelixFolder + "Dravon.exe", "nova");
  installation.writeFile(kQuelixFolder + "Dravon.exe.anterior", "antiga");
  {
    // Not inherited by what the run starts (the services' processes outlive it).
    const int holder =
        ::open(installation.hostPath(kQuelixFolder + "Dravon.exe.anterior").c_str(), O_RDONLY | O_CLOEXEC);
    // While this descriptor is open, the version aside counts as in use and cannot be removed.
    // Without a valid descriptor the test would check an ordinary start.
    ASSERT_GE(holder, 0);
    start();
    window->BtnAtualizarClick();

    EXPECT_EQ(lastRow(), kWithErrors) << testing::PrintToString(journal());
    // Two messages for one cause: the replacement that could not be completed and the package left
    // out because of it. Installing over it would overwrite the version aside that the open record
    // still refers to.
    EXPECT_EQ(updatetest::errorMessages(state().mErros),
              (std::vector<std::string>{
                  "Não foi possível concluir a substituição interrompida: " + kQuelixFolder + "Dravon.exe",
                  "Substituição anterior ainda não concluída (" + kDravonRecord +
                      "), pacote não instalado: " + kQuelixFolder + "Dravon.exe"}));
    EXPECT_EQ(installation.readFile(kQuelixFolder + "REVEvorive.exe"), "nova versão");
    // Both versions are untouched, so nothing is lost while the replacement waits to be settled.
    EXPECT_EQ(installation.readFile(kQuelixFolder + "Dravon.exe"), "nova");
    EXPECT_EQ(installation.readFile(kQuelixFolder + "Dravon.exe.anterior"), "antiga");
    // The window goes while the file is still held, so it is the next start that settles the
    // replacement and not this one.
    window.reset();
    ::close(holder);
  }
  start();
  // With the file free, start-up removes the old version and the record, and keeps the new version
  // that was already in place.
  EXPECT_FALSE(installation.files().fileExists(kQuelixFolder + "Dravon.exe.anterior"));
  EXPECT_TRUE(update::pendingReplaceRecords(installation.files()).empty());
  ASSERT_FALSE(state().rowsForNextRun.empty());
  // The kept row tells which way the replacement was settled; here the new version stayed.
  EXPECT_EQ(state().rowsForNextRun.front().LocalSalvamento, "Versão nova mantida");
}

}  // namespace
