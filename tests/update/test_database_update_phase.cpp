// The database update of an update run on the private server: numbered scripts
// in order up to the first gap, the triggers file, the portal's extra SQL, the
// error rules, the script stop and the stop flag.
#include <gtest/gtest.h>

#include <algorithm>

#include "database_update_fixture.h"
#include "support/test_database.h"
#include "update/database_update_phase.h"
#include "update/phase_contexts.h"
#include "update/script_progress.h"

namespace {

using release::StepResult;
using updatetest::kDownloadFolder;

// Each script leaves its number in a table of its own, so the order is visible.
std::string recordingScript(int version) {
  // IF NOT EXISTS lets whichever script runs first create the table and the later ones reuse it.
  // The automatic id keeps the order of execution apart from the number stored. Each call yields
  // two statements, which matters to tests that watch the progress bar.
  return "CREATE TABLE IF NOT EXISTS historico_scripts (id INT AUTO_INCREMENT PRIMARY KEY, numero INT);\n"
         "INSERT INTO historico_scripts (numero) VALUES (" +
         std::to_string(version) + ");\n";
}

class DatabaseUpdate : public updatetest::DatabaseUpdateFixture {
 public:
  // The phase object lives for one call. Whatever a second run knows about the first must
  // therefore come from state(), the database or the files, and the tests about interrupted runs
  // depend on that.
  StepResult runPhase() {
    update::DatabaseUpdatePhase phase(update::databaseUpdateContext(state()));
    return phase.run();
  }

  // The table is created first so that a run without any script gives an empty list instead of a
  // query error. Sorting by id gives the order in which the scripts ran, not the order of their
  // numbers.
  std::vector<std::string> scriptsRun() {
    sql("CREATE TABLE IF NOT EXISTS quelix.historico_scripts (id INT AUTO_INCREMENT PRIMARY KEY, numero INT)");
    return column("SELECT numero AS v FROM historico_scripts ORDER BY id");
  }
  // A missing table has no rows in information_schema, so the result is empty and not an error.
  // Tests use that to ask whether a table was created. For an existing table the names come in the
  // order of its columns.
  std::vector<std::string> columnsOf(const std::string& table) {
    return column(
        "SELECT COLUMN_NAME AS v FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = 'quelix' AND "
        "TABLE_NAME = '" +
        table + "' ORDER BY ORDINAL_POSITION");
  }
  // Joins action and outcome with a space, as in "Compilando scripts: (000405) Sucesso", so one
  // comparison covers order, number and result. Rows of another Tipo are left out.
  std::vector<std::string> scriptRowActions() {
    std::vector<std::string> actions;
    for (const auto& row : rows()) {
      if (row.Tipo == "script") actions.push_back(row.AcaoExecutada + " " + row.Situacao);
    }
    return actions;
  }
  void openPortal() {
    state().ConexaoExterna.setSettings(test_support::rootSettings("duzivazurezeduziv"));
    state().ConexaoExterna.open();
  }
};

TEST_F(DatabaseUpdate, RunsTheScriptsFromTheInstalledVersionInOrderAndDeletesThem) {
  writeScript(405, recordingScript(405));
  writeScript(406, recordingScript(406) + "ALTER TABLE cest ADD COLUMN aliquota DECIMAL(5,2) NULL;\n");
  writeScript(407, recordingScript(407) + "UPDATE configuracoes SET ultima_atualizacao = '000408';\n");
  // The semicolons between BEGIN and END belong to the trigger body and must not cut the CREATE
  // TRIGGER into pieces. The insert further down, made without a descricao, shows that the trigger
  // arrived whole.
  installation.writeFile(std::string(kDownloadFolder) + "TriggersProcedures.sql",
                         "DROP TRIGGER IF EXISTS cest_antes;\n"
                         "CREATE TRIGGER cest_antes BEFORE INSERT ON cest FOR EACH ROW BEGIN\n"
                         "  IF NEW.descricao IS NULL THEN SET NEW.descricao = 'sem descrição'; END IF;\n"
                         "END;\n");
  // The value -1 stands for "caption not seen", so the later comparison also fails if the window
  // was never given its turn while script 406 was shown.
  int progressMaximumOf406 = -1;
  view.onProcessMessages = [&] {
    if (controls().LbGeral.caption == "Compilando scripts: (000406  de  000407)")
      progressMaximumOf406 = static_cast<int>(controls().BarraAtual.maximum);
  };

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_EQ(scriptsRun(), (std::vector<std::string>{"405", "406", "407"}));
  EXPECT_EQ(columnsOf("cest"), (std::vector<std::string>{"Id", "codigo", "descricao", "aliquota"}));
  EXPECT_EQ(column("SELECT ultima_atualizacao AS v FROM configuracoes"), std::vector<std::string>{"000408"});
  sql("INSERT INTO quelix.cest (codigo) VALUES ('0100100')");
  EXPECT_EQ(column("SELECT descricao AS v FROM cest"), std::vector<std::string>{"sem descrição"});

  EXPECT_EQ(scriptRowActions(),
            (std::vector<std::string>{"Compilando scripts: (000405) Sucesso", "Compilando scripts: (000406) Sucesso",
                                      "Compilando scripts: (000407) Sucesso",
                                      "Compilando scripts: (Triggers E Procedures.sql) Sucesso"}));
  for (const auto& row : rows()) EXPECT_EQ(row.LocalSalvamento, "Atualizando Banco de Dados");
  // Script 406 holds the CREATE and the INSERT of recordingScript plus the ALTER, so its bar runs
  // to 3: one step for each statement.
  EXPECT_EQ(progressMaximumOf406, 3);
  for (int version : {405, 406, 407}) EXPECT_FALSE(exists(kDownloadFolder + scriptName(version))) << version;
  EXPECT_FALSE(exists(std::string(kDownloadFolder) + "TriggersProcedures.sql"));
  EXPECT_EQ(fields().vPathBuscar, kDownloadFolder);
  EXPECT_TRUE(errorLines().empty()) << state().mErros.text();
  EXPECT_TRUE(view.boxes.empty());
}

TEST_F(DatabaseUpdate, ServerModeCleansUpOlderScriptsFrom350) {
  // The scripts below the installed version 405 hold a statement that must fail. Had one of them
  // been run, the error list checked below would not be empty.
  for (int version = 349; version <= 404; ++version) writeScript(version, "INSERT INTO nao_existe VALUES (1);\n");
  for (int version = 405; version <= 407; ++version) writeScript(version, recordingScript(version));

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_EQ(scriptsRun(), (std::vector<std::string>{"405", "406", "407"}));
  EXPECT_TRUE(errorLines().empty()) << state().mErros.text();
  for (int version = 350; version <= 407; ++version)
    EXPECT_FALSE(exists(kDownloadFolder + scriptName(version))) << version;
  // The clean-up starts at 350, so 349 just below that limit survives while 350 to 404 are deleted
  // without having run.
  EXPECT_TRUE(exists(kDownloadFolder + scriptName(349)));
}

TEST_F(DatabaseUpdate, AGapAtTheInstalledVersionRunsNoScriptButTheTriggers) {
  // The installed version is 405 and its script is absent, so the series ends before it begins.
  // Script 406 lies beyond the gap and is neither run nor deleted, while the triggers file is
  // handled separately and still runs.
  writeScript(406, recordingScript(406));
  installation.writeFile(std::string(kDownloadFolder) + "TriggersProcedures.sql",
                         "CREATE TABLE marca_triggers (id INT);\n");

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_TRUE(scriptsRun().empty());
  EXPECT_EQ(columnsOf("marca_triggers"), std::vector<std::string>{"id"});
  EXPECT_EQ(scriptRowActions(), std::vector<std::string>{"Compilando scripts: (Triggers E Procedures.sql) Sucesso"});
  EXPECT_TRUE(exists(kDownloadFolder + scriptName(406)));
}

TEST_F(DatabaseUpdate, StatementErrorsAreFilteredOrListedAndTheScriptGoesOn) {
  // A small version shows the padding to six digits: 7 appears as 000007 in the journal and in the
  // error list.
  setInstalled(7);
  writeScript(7,
              "ALTER TABLE cest ADD COLUMN codigo VARCHAR(7);\n"  // Duplicate column
              "CREATE DATABASE quelix;\n"                         // Can't create database ... exists
              "INSERT INTO terminais (Id, numero_terminal) VALUES (1, 'Caixa 1');\n"  // Duplicate entry
              "ALTER TABLE cest ADD INDEX ix_codigo (codigo);\n"
              "ALTER TABLE cest ADD INDEX ix_codigo (codigo);\n"  // Duplicate key name
              "ALTER TABLE cest ADD PRIMARY KEY (Id);\n"          // Multiple primary key
              "CREATE TABLE cest (Id INT);\n"                     // already exists
              "UPDATE tabela_que_falta SET x = 1;\n"              // listed
              "CREATE TABLE depois_do_erro (id INT);\n");
  installation.writeFile(std::string(kDownloadFolder) + "TriggersProcedures.sql", "CALL rotina_que_falta();\n");

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_EQ(columnsOf("depois_do_erro"), std::vector<std::string>{"id"});
  const auto& lines = errorLines();
  // Each listed error takes three lines: a separator, the message and the SQL. Three errors are
  // listed here, the second primary key, the missing table and the missing procedure, which makes
  // 3 x 3 = 9. The duplicate and "exists" errors add nothing.
  ASSERT_EQ(lines.size(), 9u) << state().mErros.text();
  EXPECT_EQ(lines[0], "-----------------------------------------");
  // rfind with position 0 tests for a prefix. The rest of the server's message is left open, while
  // the separator and SQL lines around it are compared whole.
  EXPECT_EQ(lines[1].rfind("Erro no script: 000007 - Mensagem de erro: Multiple primary key", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "SQL: ALTER TABLE cest ADD PRIMARY KEY (Id)");
  EXPECT_EQ(lines[3], "-----------------------------------------");
  EXPECT_EQ(lines[4], "Erro no script: 000007 - Mensagem de erro: Table 'quelix.tabela_que_falta' doesn't exist");
  EXPECT_EQ(lines[5], "SQL: UPDATE tabela_que_falta SET x = 1");
  EXPECT_EQ(lines[6], "-----------------------------------------");
  EXPECT_EQ(
      lines[7],
      "Erro no script: TriggersProcedures.sql - Mensagem de erro: PROCEDURE quelix.rotina_que_falta does not exist");
  EXPECT_EQ(lines[8], "SQL: CALL rotina_que_falta()");
  // Statement errors do not fail the script itself.
  EXPECT_EQ(scriptRowActions(), (std::vector<std::string>{"Compilando scripts: (000007) Sucesso",
                                                          "Compilando scripts: (Triggers E Procedures.sql) Sucesso"}));
}

TEST_F(DatabaseUpdate, TheFiltersAreCaseSensitive) {
  writeScript(405,
              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'duplicate column by hand';\n"
              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Duplicate column by hand';\n");

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  // Both statements fail, but the message with the capital D is filtered out. One entry of three
  // lines is left, the one that begins in lower case.
  ASSERT_EQ(errorLines().size(), 3u) << state().mErros.text();
  EXPECT_EQ(errorLines()[1], "Erro no script: 000405 - Mensagem de erro: duplicate column by hand");
}

TEST_F(DatabaseUpdate, AnEmptyScriptStopsTheRunAfterTheScriptsBeforeIt) {
  writeScript(405, recordingScript(405));
  // A file that exists but is empty is treated like a missing script, which is why the message
  // says "Não encontrado". It differs from a gap in the numbers, which ends the series quietly and
  // lets the run go on.
  writeScript(406, "");
  writeScript(407, recordingScript(407));

  EXPECT_EQ(runPhase(), StepResult::Stop);

  EXPECT_EQ(scriptsRun(), std::vector<std::string>{"405"});
  // This message gives the plain number 406, while the journal row pads it to 000406. What script
  // 405 did stays applied.
  EXPECT_EQ(errorLines(), (std::vector<std::string>{"-----------------------------------------",
                                                    "Script: 406 - Não encontrado !", "Atualização cancelada !"}));
  EXPECT_EQ(scriptRowActions(),
            (std::vector<std::string>{"Compilando scripts: (000405) Sucesso", "Compilando scripts: (000406) Falha"}));
  EXPECT_FALSE(rows().back().HoraTermino.empty());
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de aviso");
  EXPECT_EQ(view.boxes[0].text, "Atualização CANCELADA ! Por favor verifique os erros na lista !");
  // The stop puts the window back in its idle state: cancelling is no longer offered, and
  // updating, closing and saving are.
  EXPECT_FALSE(controls().BtnCancelar.enabled);
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_TRUE(controls().BtnFechar.enabled);
  EXPECT_TRUE(controls().BtnSalvar.enabled);
  EXPECT_TRUE(controls().PnGridAndamento.enabled);
  EXPECT_TRUE(exists(kDownloadFolder + scriptName(407)));
}

TEST_F(DatabaseUpdate, AnEmptyTriggersFileStopsTheRun) {
  writeScript(405, recordingScript(405));
  installation.writeFile(std::string(kDownloadFolder) + "TriggersProcedures.sql", "");

  EXPECT_EQ(runPhase(), StepResult::Stop);

  // For the triggers file the message shows the full path in brackets. The journal row uses the
  // label "Triggers E Procedures.sql" instead, which is not the name of the file.
  EXPECT_EQ(errorLines(),
            (std::vector<std::string>{"-----------------------------------------",
                                      "Script: (C:\\VOZUzavevoz\\Quelix\\atualizacoes\\TriggersProcedures.sql) - Não "
                                      "encontrado !",
                                      "Atualização cancelada !"}));
  EXPECT_EQ(scriptRowActions().back(), "Compilando scripts: (Triggers E Procedures.sql) Falha");
  EXPECT_EQ(view.boxTexts(),
            std::vector<std::string>{"Atualização CANCELADA ! Por favor verifique os erros na lista !"});
}

TEST_F(DatabaseUpdate, StopRequestedBeforeANumberedScriptIsTheCancelStop) {
  writeScript(405, recordingScript(405));
  writeScript(406, recordingScript(406));
  // The operator presses "Parar Atualização" while 405 finishes.
  view.onProcessMessages = [&] {
    // Position equal to maximum means the last statement of 405 is done, so that script still
    // succeeds and its file is deleted. The flag is then found before 406 starts, which therefore
    // gets no journal row.
    if (controls().LbGeral.caption == "Compilando scripts: (000405  de  000407)" &&
        controls().BarraAtual.position == controls().BarraAtual.maximum)
      fields().vCancelar = 1;
  };

  EXPECT_EQ(runPhase(), StepResult::Stop);

  EXPECT_EQ(scriptsRun(), std::vector<std::string>{"405"});
  EXPECT_EQ(scriptRowActions(), std::vector<std::string>{"Compilando scripts: (000405) Sucesso"});
  EXPECT_EQ(view.boxTexts(), std::vector<std::string>{"CANCELADO pelo Usuário !"});
  EXPECT_EQ(controls().LbGeral.caption, "Cancelado pelo Usuário");
  EXPECT_FALSE(exists(kDownloadFolder + scriptName(405)));
  EXPECT_TRUE(exists(kDownloadFolder + scriptName(406)));
}

TEST_F(DatabaseUpdate, AScriptBrokenOffByTheStopFailsAndKeepsItsFile) {
  writeScript(405, recordingScript(405));
  writeScript(406, "CREATE TABLE primeira_parte (id INT);\nCREATE TABLE segunda_parte (id INT);\n");
  writeScript(407, recordingScript(407));
  view.onProcessMessages = [&] {
    // Position 1 is reached after the first of the two statements, so the flag is set between
    // them. The script breaks off there and its row fails. The check made before 407 then turns
    // the flag into a Stop for the whole run.
    if (controls().LbGeral.caption == "Compilando scripts: (000406  de  000407)" && controls().BarraAtual.position == 1)
      fields().vCancelar = 1;
  };

  EXPECT_EQ(runPhase(), StepResult::Stop);

  EXPECT_EQ(columnsOf("primeira_parte"), std::vector<std::string>{"id"});
  EXPECT_TRUE(columnsOf("segunda_parte").empty());
  EXPECT_EQ(scriptsRun(), std::vector<std::string>{"405"});
  EXPECT_EQ(scriptRowActions(),
            (std::vector<std::string>{"Compilando scripts: (000405) Sucesso", "Compilando scripts: (000406) Falha"}));
  // A script that was cut off keeps its file, unlike 405, so the rest of it can still be run
  // later.
  EXPECT_TRUE(exists(kDownloadFolder + scriptName(406)));
  EXPECT_TRUE(exists(kDownloadFolder + scriptName(407)));
  EXPECT_EQ(view.boxTexts(), std::vector<std::string>{"CANCELADO pelo Usuário !"});
}

TEST_F(DatabaseUpdate, TheLastScriptBrokenOffKeepsItsFileThroughTheCleanUp) {
  writeScript(405, recordingScript(405));
  writeScript(406, recordingScript(406));
  writeScript(407, "CREATE TABLE primeira_parte (id INT);\nCREATE TABLE segunda_parte (id INT);\n");
  installation.writeFile(std::string(kDownloadFolder) + "TriggersProcedures.sql",
                         "CREATE TABLE marca_triggers (id INT);\n");
  view.onProcessMessages = [&] {
    if (controls().LbGeral.caption == "Compilando scripts: (000407  de  000407)" && controls().BarraAtual.position == 1)
      fields().vCancelar = 1;
  };

  // No numbered script is left to test the flag; the runner's own test breaks the triggers file too.
  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_TRUE(columnsOf("segunda_parte").empty());
  EXPECT_TRUE(columnsOf("marca_triggers").empty());
  EXPECT_EQ(scriptRowActions(),
            (std::vector<std::string>{"Compilando scripts: (000405) Sucesso", "Compilando scripts: (000406) Sucesso",
                                      "Compilando scripts: (000407) Falha",
                                      "Compilando scripts: (Triggers E Procedures.sql) Falha"}));
  // The clean-up passes over files whose scripts did not finish: 407 and the triggers file stay,
  // while 406, which completed, is gone.
  EXPECT_TRUE(exists(kDownloadFolder + scriptName(407)));
  EXPECT_TRUE(exists(std::string(kDownloadFolder) + "TriggersProcedures.sql"));
  EXPECT_FALSE(exists(kDownloadFolder + scriptName(406)));
}

TEST_F(DatabaseUpdate, RemovableDriveModeReadsTheProgramsFolderAndDeletesNothing) {
  selectDriveMode();
  const std::string programFolder = "F:\\Atualizador\\";
  writeScript(405, recordingScript(405), programFolder);
  // There is no 407 in this folder, so the series ends at that gap after 406 although the released
  // version is higher.
  writeScript(406, recordingScript(406), programFolder);
  installation.writeFile(programFolder + "TriggersProcedures.sql", "CREATE TABLE marca_triggers (id INT);\n");
  writeScript(405, "INSERT INTO nao_existe VALUES (1);\n");  // the download folder is not read

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_EQ(fields().vPathBuscar, programFolder);
  EXPECT_EQ(scriptsRun(), (std::vector<std::string>{"405", "406"}));
  EXPECT_EQ(columnsOf("marca_triggers"), std::vector<std::string>{"id"});
  EXPECT_TRUE(errorLines().empty()) << state().mErros.text();
  EXPECT_TRUE(exists(programFolder + scriptName(405)));
  EXPECT_TRUE(exists(programFolder + scriptName(406)));
  EXPECT_TRUE(exists(programFolder + "TriggersProcedures.sql"));
}

TEST_F(DatabaseUpdate, ConditionsThatSkipTheScripts) {
  // The arrange member is a plain function pointer, so its lambdas cannot capture anything and
  // receive the fixture as an argument instead.
  struct Skip {
    const char* what;
    void (*arrange)(DatabaseUpdate&);
  };
  const Skip cases[] = {
      {"installed above released", [](DatabaseUpdate& t) { t.setReleased(404); }},
      {"\"Atualizar Banco\" not ticked", [](DatabaseUpdate& t) { t.controls().CbRodaScripts.checked = false; }},
      {"client terminal without scripts", [](DatabaseUpdate& t) { t.fields().NomeTerminal = "Caixa 1"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass first restores the settings that would let the script run. A case then spoils one
    // of them, so a skip can be traced to that condition and not to what an earlier case left
    // behind.
    writeScript(405, recordingScript(405));
    setReleased(407);
    controls().CbRodaScripts.checked = true;
    fields().NomeTerminal = "Servidor";
    fields().BaixouScripts = false;
    c.arrange(*this);

    EXPECT_EQ(runPhase(), StepResult::GoOn);

    EXPECT_TRUE(scriptsRun().empty());
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(exists(kDownloadFolder + scriptName(405)));
  }
}

// Only an installed version above the released one skips the scripts: with both
// equal, the script of that version still runs.
TEST_F(DatabaseUpdate, InstalledEqualToReleasedStillRunsItsScript) {
  setReleased(405);
  writeScript(405, recordingScript(405));

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_EQ(scriptsRun(), std::vector<std::string>{"405"});
  // One row and no second one: without a triggers file in the folder no row is written for it.
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(scriptRowActions(), std::vector<std::string>{"Compilando scripts: (000405) Sucesso"});
  EXPECT_FALSE(exists(kDownloadFolder + scriptName(405)));
  EXPECT_TRUE(errorLines().empty()) << state().mErros.text();
}

TEST_F(DatabaseUpdate, ClientTerminalRunsTheDownloadedScripts) {
  fields().NomeTerminal = "Caixa 1";
  // This is the counterpart of the skipped client terminal: with the same terminal name, the
  // BaixouScripts flag alone decides that the scripts run.
  fields().BaixouScripts = true;
  writeScript(405, recordingScript(405));
  EXPECT_EQ(runPhase(), StepResult::GoOn);
  EXPECT_EQ(scriptsRun(), std::vector<std::string>{"405"});
}

TEST_F(DatabaseUpdate, PortalSqlRunsWhenThePortalIsOpenAndItsErrorsNeverStop) {
  setReleased(404);  // no numbered script: the portal's SQL still runs
  writeScript(405, recordingScript(405));
  openPortal();
  // The failing statement stands in the middle on purpose. The row with 7 can exist only if the
  // third statement ran after the error.
  fields().ScriptsRodar = {"CREATE TABLE do_portal (id INT);", "INSERT INTO nao_existe VALUES (1);",
                           "INSERT INTO do_portal VALUES (7);"};

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_EQ(column("SELECT id AS v FROM do_portal"), std::vector<std::string>{"7"});
  EXPECT_TRUE(scriptsRun().empty());
  // The portal's SQL leaves no journal row, so its failures are visible in the error list alone,
  // under the name "SQL do servidor".
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(errorLines(),
            (std::vector<std::string>{
                "-----------------------------------------",
                "Erro no script: SQL do servidor - Mensagem de erro: Table 'quelix.nao_existe' doesn't exist",
                "SQL: INSERT INTO nao_existe VALUES (1)"}));
  EXPECT_TRUE(view.boxes.empty());
}

// ScriptsRodar is filled but openPortal is not called, so the statement is passed over without an
// error and its table does not exist afterwards.
TEST_F(DatabaseUpdate, PortalSqlNeedsAnOpenPortal) {
  fields().ScriptsRodar = {"CREATE TABLE do_portal (id INT);"};
  EXPECT_EQ(runPhase(), StepResult::GoOn);
  EXPECT_TRUE(columnsOf("do_portal").empty());
}

TEST_F(DatabaseUpdate, Windows1252ScriptTextLandsAsTheRightCharacters) {
  // In Windows-1252 the bytes E7, FA and 80 are ç, ú and €. The literal is split after \xFA
  // because the letters "ca" are hex digits too and would be read as part of the escape. The euro
  // sign also tells this code page from Latin-1, where 80 is a control character.
  writeScript(405,
              "UPDATE parametros SET Fantasia_empre = 'A\xE7\xFA"
              "car & Cia \x80';\n");
  EXPECT_EQ(runPhase(), StepResult::GoOn);
  EXPECT_EQ(column("SELECT Fantasia_empre AS v FROM parametros"), std::vector<std::string>{"Açúcar & Cia €"});
}

TEST_F(DatabaseUpdate, AClosedLocalDatabaseFailsEachScriptWithoutStopping) {
  writeScript(405, recordingScript(405));
  writeScript(406, recordingScript(406));
  state().ConexaoLocal.close();

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_EQ(scriptRowActions(),
            (std::vector<std::string>{"Compilando scripts: (000405) Falha", "Compilando scripts: (000406) Falha"}));
  EXPECT_TRUE(view.boxes.empty());
  // Nothing was applied: the list says so for each script, and their files stay for the next run.
  const auto& lines = state().mErros.lines();
  // Each script adds two lines, a separator and a message, which makes four. No SQL line follows,
  // unlike the entry for a failed statement. The second pair shows that the series went on after
  // the first failure.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].rfind("Erro no script: 000405 - Mensagem de erro: ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[3].rfind("Erro no script: 000406 - Mensagem de erro: ", 0), 0u) << lines[3];
  EXPECT_TRUE(installation.files().fileExists("C:\\VOZUzavevoz\\Quelix\\atualizacoes\\000405.txt"));
}

}  // namespace

namespace {

// A statement that keeps the server busy for a while: the window is repainted
// all through it, the clock of the run moves on, and the buttons that would act
// look unavailable until the statement is done, then come back as they were.
TEST_F(DatabaseUpdate, ALongStatementKeepsTheWindowPaintedWithTheClockRunningAndTheButtonsGreyed) {
  writeScript(405, "DO SLEEP(0.5);\n" + recordingScript(405));
  // Taking the start time from the same virtual clock makes the elapsed time begin at zero, so the
  // captions collected below can be predicted.
  fields().InicioExecucao = clock.localNow().timeText();
  controls().LbTempo.caption = "00:00";
  std::vector<std::string> clockShown;
  bool buttonsGreyedOut = true;
  bool hourglassOn = true;
  // The label is brought up to date before this callback runs, and the callback then moves the
  // clock on. The first repaint therefore records 00:00, and the fifth, after four advances of one
  // second, records 00:04.
  view.onRepaintOnly = [&] {
    clock.advance(std::chrono::seconds(1));  // the window's time, as if each slice took a second
    clockShown.push_back(controls().LbTempo.caption);
    // The result is accumulated with "and", so a single repaint with an enabled button leaves it
    // false for good. Without any repaint it would stay true, which is why the test also asks for
    // at least five.
    buttonsGreyedOut = buttonsGreyedOut && !controls().BtnCancelar.enabled && !controls().BtnAtualizar.enabled &&
                       !controls().BtnFechar.enabled;
    hourglassOn = hourglassOn && view.hourglass;
  };

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_EQ(scriptsRun(), std::vector<std::string>{"405"});
  ASSERT_GE(clockShown.size(), 5u);
  EXPECT_EQ(clockShown.front(), "00:00");
  EXPECT_EQ(clockShown.at(4), "00:04") << "the elapsed time is brought up to date before each repaint";
  EXPECT_TRUE(buttonsGreyedOut);
  EXPECT_TRUE(hourglassOn);
  EXPECT_TRUE(controls().BtnCancelar.enabled) << "the stop button comes back after the statement";
  // This button was already disabled when the wait began, so giving back the earlier state leaves
  // it disabled. Enabling every button after the statement would be wrong.
  EXPECT_FALSE(controls().BtnAtualizar.enabled);
  EXPECT_FALSE(view.hourglass);
}

}  // namespace

namespace {

// A series cut off inside a script (here by the stop, as a kill would leave it)
// goes on, next run, after the last statement that completed: nothing the cut-off
// run did is done twice, and what only sets the session runs again.
TEST_F(DatabaseUpdate, ASeriesCutOffGoesOnAfterItsLastCompletedStatement) {
  sql("CREATE TABLE quelix.retomada (id INT AUTO_INCREMENT PRIMARY KEY, origem VARCHAR(20))");
  // A script's file is deleted once it has run, so the second run needs the series written again.
  // The text must be identical, since a changed script is run from its beginning.
  const auto writeSeries = [&] {
    writeScript(405, "INSERT INTO retomada (origem) VALUES ('405');\n");
    // The later statements depend on @origem, which lives in the session. If the resumed run
    // skipped the SET as already done, CONCAT would work on NULL and the rows 406-b and 406-c
    // would come out as NULL.
    writeScript(406,
                "SET @origem = '406';\n"
                "INSERT INTO retomada (origem) VALUES (@origem);\n"
                "INSERT INTO retomada (origem) VALUES (CONCAT(@origem, '-b'));\n"
                "INSERT INTO retomada (origem) VALUES (CONCAT(@origem, '-c'));\n");
    writeScript(407, "INSERT INTO retomada (origem) VALUES ('407');\n");
  };
  writeSeries();
  view.onProcessMessages = [&] {
    // Position 2 means that the SET and the first INSERT are complete. The record then stands at 2
    // of 4, and the next run has the two CONCAT inserts left to do.
    if (controls().LbGeral.caption == "Compilando scripts: (000406  de  000407)" && controls().BarraAtual.position == 2)
      fields().vCancelar = 1;
  };
  ASSERT_EQ(runPhase(), StepResult::Stop);
  ASSERT_EQ(column("SELECT origem AS v FROM retomada ORDER BY id"), (std::vector<std::string>{"405", "406"}));
  EXPECT_TRUE(installation.files().fileExists(update::kScriptProgressRecord));

  // The next run: a new session (nothing the cut-off one set is left), the
  // archive extracted again, the same scripts.
  state().ConexaoLocal.close();
  // Closing and opening again gives a new server session, in which the user variable is no longer
  // set. Without this step the old value could hide a SET that was not repeated.
  state().ConexaoLocal.open();
  view.onProcessMessages = nullptr;
  fields().vCancelar = 0;
  state().TbAndamento.clear();
  writeSeries();
  ASSERT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_EQ(column("SELECT origem AS v FROM retomada ORDER BY id"),
            (std::vector<std::string>{"405", "406", "406-b", "406-c", "407"}));
  std::vector<std::string> resumed;
  for (const auto& row : rows()) {
    if (row.AcaoExecutada.rfind("Retomando script ", 0) == 0)
      resumed.push_back(row.AcaoExecutada + " | " + row.LocalSalvamento);
  }
  // Script 405 is reported as well, with 1 of 1, because its file is back although its work is
  // done. Script 407 had not been started by the first run, so it has no such row.
  EXPECT_EQ(resumed, (std::vector<std::string>{
                         "Retomando script 000405 | Comandos já executados pela atualização interrompida: 1 de 1",
                         "Retomando script 000406 | Comandos já executados pela atualização interrompida: 2 de 4"}));
  EXPECT_FALSE(installation.files().fileExists(update::kScriptProgressRecord)) << "the series ran to its end";
}

TEST_F(DatabaseUpdate, AScriptThatChangedSinceTheCutOffRunRunsWhole) {
  sql("CREATE TABLE quelix.retomada (id INT AUTO_INCREMENT PRIMARY KEY, origem VARCHAR(20))");
  writeScript(405, "INSERT INTO retomada (origem) VALUES ('a');\nINSERT INTO retomada (origem) VALUES ('b');\n");
  view.onProcessMessages = [&] {
    if (controls().BarraAtual.position == 1) fields().vCancelar = 1;
  };
  ASSERT_EQ(runPhase(), StepResult::GoOn);  // the last script broken off: no numbered script is left to stop at

  view.onProcessMessages = nullptr;
  fields().vCancelar = 0;
  writeScript(405, "INSERT INTO retomada (origem) VALUES ('c');\nINSERT INTO retomada (origem) VALUES ('d');\n");
  ASSERT_EQ(runPhase(), StepResult::GoOn);

  // The first run left "a" behind. Had the recorded position been applied to the changed text, "c"
  // would have been skipped and the table would hold "a" and "d".
  EXPECT_EQ(column("SELECT origem AS v FROM retomada ORDER BY id"), (std::vector<std::string>{"a", "c", "d"}));
}

}  // namespace

namespace {

// A last script broken off, by the stop or by its connection going away, keeps
// its progress: the next run goes on after its last completed statement, and
// nothing it did is done twice.
TEST_F(DatabaseUpdate, ALastScriptBrokenOffOrFailedGoesOnNextRunAfterItsLastCompletedStatement) {
  for (const bool connectionLost : {false, true}) {
    SCOPED_TRACE(connectionLost ? "connection lost" : "stopped");
    state().TbAndamento.clear();
    // Both passes share one database, so the table is rebuilt each time. Rows left from the first
    // pass would otherwise falsify the second.
    sql("DROP TABLE IF EXISTS quelix.retomada");
    sql("CREATE TABLE quelix.retomada (id INT AUTO_INCREMENT PRIMARY KEY, origem VARCHAR(20))");
    const std::string script =
        "INSERT INTO retomada (origem) VALUES ('a');\n"
        "INSERT INTO retomada (origem) VALUES ('b');\n"
        "INSERT INTO retomada (origem) VALUES ('c');\n";
    writeScript(405, script);
    std::string session;
    {
      // The id has to be read on ConexaoLocal itself, the connection the scripts run on, because
      // it is the one to be killed later. The inner block ends the query object before the phase
      // starts to use that connection.
      db::Query id(state().ConexaoLocal);
      id.setSql("SELECT CONNECTION_ID() AS id");
      id.open();
      session = id.fieldByName("id").asString();
    }
    bool acted = false;
    view.onProcessMessages = [&] {
      // The window can get its turn more than once at position 1, so the acted flag makes sure
      // that the stop or the kill happens a single time.
      if (acted || controls().BarraAtual.position != 1) return;
      acted = true;
      if (connectionLost) {
        sql("KILL CONNECTION " + session);
      } else {
        fields().vCancelar = 1;
      }
    };
    ASSERT_EQ(runPhase(), StepResult::GoOn);  // the last script: no numbered script is left to stop at
    ASSERT_EQ(column("SELECT origem AS v FROM retomada ORDER BY id"), std::vector<std::string>{"a"});
    EXPECT_EQ(scriptRowActions(), std::vector<std::string>{"Compilando scripts: (000405) Falha"});
    EXPECT_TRUE(installation.files().fileExists(update::kScriptProgressRecord));

    state().ConexaoLocal.close();
    state().ConexaoLocal.open();
    view.onProcessMessages = nullptr;
    fields().vCancelar = 0;
    state().TbAndamento.clear();
    // Clearing the list before the second run makes the check below speak for that run alone and
    // not for errors the interrupted one may have listed.
    state().mErros.clear();
    writeScript(405, script);
    ASSERT_EQ(runPhase(), StepResult::GoOn);

    EXPECT_EQ(column("SELECT origem AS v FROM retomada ORDER BY id"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(state().mErros.isEmptyTrimmed()) << state().mErros.text();
    EXPECT_FALSE(installation.files().fileExists(update::kScriptProgressRecord)) << "the series ran to its end";
  }
}

// Two waits on the server, and the window's state changed between them: each
// wait greys the buttons that would act and gives back what was there at its start.
TEST_F(DatabaseUpdate, EachWaitGivesTheButtonsBackAsTheyWereAtItsStart) {
  writeScript(405, "DO SLEEP(0.3);\nDO SLEEP(0.3);\n");
  std::vector<bool> greyedInWait;  // per repaint: every acting button unavailable
  view.onRepaintOnly = [&] {
    const auto& c = controls();
    // One entry for each repaint, true when all four buttons are unavailable. The growing length
    // of the list also serves to tell the first wait from the second.
    greyedInWait.push_back(!c.BtnCancelar.enabled && !c.BtnSalvar.enabled && !c.BtnAtualizar.enabled &&
                           !c.BtnFechar.enabled);
  };
  std::size_t repaintsInFirstWait = 0;
  view.onProcessMessages = [&] {
    // Position 1 is the moment between the two statements. The count noted here is no longer zero
    // afterwards, so this branch is not entered again once the first wait has repainted.
    if (controls().BarraAtual.position == 1 && repaintsInFirstWait == 0) {
      repaintsInFirstWait = greyedInWait.size();
      controls().BtnSalvar.enabled = true;  // the window changed between the two waits
    }
  };

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  ASSERT_GT(repaintsInFirstWait, 0u);
  ASSERT_GT(greyedInWait.size(), repaintsInFirstWait) << "the second statement waited too";
  EXPECT_EQ(std::count(greyedInWait.begin(), greyedInWait.end(), false), 0);
  // The second wait has to remember the buttons anew when it starts. Giving back what was there
  // before the first wait would lose the change made in between.
  EXPECT_TRUE(controls().BtnSalvar.enabled) << "as it was when the second wait began";
  EXPECT_TRUE(controls().BtnCancelar.enabled);
  EXPECT_FALSE(controls().BtnAtualizar.enabled);
}

}  // namespace
