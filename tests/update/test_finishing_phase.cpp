// The last step of an update run on a started window against the private
// MariaDB server, with real processes under the suite's names and init-script
// services of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/query.h"
#include "support/started_window.h"
#include "support/suite_programs.h"
#include "support/suite_services.h"
#include "sysutil/text_file.h"
#include "update/finishing_phase.h"
#include "update/phase_contexts.h"

namespace {

using testsupport::SuitePrograms;

// Runs the finishing phase by itself on a started window and checks everything it settles:
// buttons, the result row, the terminal's flags, services, reopened programs, the run log and the
// request to end the program. Each test first puts the shared window state as an update would
// leave it, then calls run() and reads that state back. An empty error list without a stop by the
// operator gives success and ends the program; errors or a stop give a result with errors, and the
// window stays open. Services and flags are handled in either case.
const char* const kStoppedEntryStart = "Atualização interrompida pelo usuário";

// The optionals keep a database NULL apart from an empty string, since a cleared message is
// expected to be NULL.
struct TerminalFlags {
  std::optional<std::string> BaixarVersaoNova;
  std::optional<std::string> Mensagem;
  bool operator==(const TerminalFlags&) const = default;
};

// Lets a failed comparison print the two values; googletest finds it because it stands in the same
// namespace as the type.
std::ostream& operator<<(std::ostream& out, const TerminalFlags& flags) {
  return out << flags.BaixarVersaoNova.value_or("NULL") << " / " << flags.Mensagem.value_or("NULL");
}

class FinishingPhaseTest : public testsupport::StartedWindow {
 public:
  void SetUp() override {
    StartedWindow::SetUp();
    // Written before start() so that the window starts with the test's own services configured.
    writeSettings("[Cliente]\nCodigo=7\n" + services.settingsSection(20));
    start();
    ASSERT_TRUE(state().ConexaoLocal.isOpen());
    ASSERT_EQ(fields().NomeTerminal, "Servidor");
    // Both flags are set beforehand, so finding them cleared proves that the phase did it. The
    // second terminal is the control: its row must keep its values.
    sql("UPDATE quelix.terminais SET BaixarVersaoNova = 'True', Mensagem = 'Nova versão' WHERE Id = 1");
    sql("INSERT INTO quelix.terminais (numero_terminal, Microterminal, BaixarVersaoNova, Mensagem) "
        "VALUES ('Caixa01', 'False', 'True', 'Outra versão')");
  }

  // Builds a new phase on each call, but over the same window state, so errors and journal rows
  // from an earlier call are still there in a second one.
  void run() { update::FinishingPhase(update::finishingContext(state())).run(); }

  // Reads through a connection of its own, so the result is what the server holds and not what the
  // window's connection may have pending.
  TerminalFlags terminalFlags(const std::string& numero_terminal) {
    db::Connection root(test_support::rootSettings("quelix"));
    root.open();
    db::Query query(root);
    query.setSql("SELECT BaixarVersaoNova, Mensagem FROM terminais WHERE numero_terminal = ?");
    query.open({numero_terminal});
    EXPECT_EQ(query.rowCount(), 1u) << numero_terminal;
    // A fatal assertion cannot be used in a function that returns a value, so a wrong row count is
    // recorded above and empty flags are returned instead of reading a missing row.
    if (query.rowCount() != 1) return {};
    return {query.fieldByName("BaixarVersaoNova").value(), query.fieldByName("Mensagem").value()};
  }

  // Today's run log, named as the installation's log folder holds it.
  std::string runLogName() const {
    // Takes the date from the test's clock. For 5 March 2024 the name is Atualizador_05032024.txt;
    // with no time in it, runs on the same day share one file.
    const auto today = clock.localNow();
    char name[64];
    std::snprintf(name, sizeof name, "Atualizador_%02d%02d%04d.txt", today.day, today.month, today.year);
    return name;
  }
  std::filesystem::path logsFolder() const { return installation.hostPath("C:\\VOZUzavevoz\\Quelix\\logs"); }

  // Needs at least one row in the journal, so call it after a row has been added.
  const journal::JournalRow& lastRow() { return state().TbAndamento.rows().back(); }

  SuitePrograms programs{installation};
  testsupport::SuiteServices services;
};

TEST_F(FinishingPhaseTest, CleanRunStartsTheServicesClearsTheFlagsAndEndsTheProgramAfterTwoSeconds) {
  sql("UPDATE quelix.configuracoes SET ultima_atualizacao = '000412'");
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\Temp\\LiberaUpdate.txt", "Pronto\r\n");
  auto& c = controls();
  c.BarraAtual.maximum = 10;
  // Starts short of the maximum, and the buttons below start opposite to their expected end state,
  // so each check shows a change made by the phase.
  c.BarraAtual.position = 3;
  c.BtnCancelar.enabled = true;
  c.BtnFechar.enabled = false;
  c.BtnSalvar.enabled = false;
  c.PnGridAndamento.enabled = false;
  state().TbAndamento.open("download", "Baixando pacote", "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\x.7z");
  // The end must not be asked for while the window still waits.
  bool endAskedWhileWaiting = false;
  // The hook runs whenever the window processes messages. Once it has seen an early request the
  // flag stays true, so a later call cannot hide it.
  view.onProcessMessages = [&] { endAskedWhileWaiting = endAskedWhileWaiting || view.endRequests > 0; };
  const auto before = clock.elapsed();

  run();

  // The label keeps the leading zeros of the stored text, while the field holds the number 412.
  EXPECT_EQ(c.LbVersaoAtual.caption, "000412");
  EXPECT_EQ(fields().vVersaoAtual, 412);
  // Compares the whole list, so the order of the starts and the absence of any further request are
  // checked too.
  EXPECT_EQ(services.requests(), (std::vector<std::string>{"start RAVAravud", "start RODUvoruze"}));
  EXPECT_TRUE(services.isRunning("RAVAravud"));
  EXPECT_TRUE(services.isRunning("RODUvoruze"));
  EXPECT_FALSE(view.hourglass);

  EXPECT_EQ(c.BarraAtual.position, 10);
  EXPECT_EQ(c.LbGeral.caption, "Atualização Finalizada");
  EXPECT_TRUE(c.PnGridAndamento.enabled);
  EXPECT_FALSE(c.BtnAtualizar.enabled);
  EXPECT_TRUE(c.BtnParar.visible);
  EXPECT_FALSE(c.BtnCancelar.enabled);
  EXPECT_TRUE(c.BtnFechar.enabled);
  EXPECT_TRUE(c.BtnSalvar.enabled);

  ASSERT_EQ(state().TbAndamento.size(), 1u) << "the row left open was not discarded";
  EXPECT_EQ(lastRow().Tipo, "processo");
  EXPECT_EQ(lastRow().AcaoExecutada, "Atualização Finalizada");
  EXPECT_EQ(lastRow().LocalSalvamento, "Finalizada (COM SUCESSO)");
  EXPECT_EQ(state().runOutcome, window::RunOutcome::Success);
  EXPECT_EQ(lastRow().Situacao, "Sucesso");

  EXPECT_EQ(terminalFlags("Servidor"), (TerminalFlags{"False", std::nullopt}));
  EXPECT_EQ(terminalFlags("Caixa01"), (TerminalFlags{"True", "Outra versão"})) << "another terminal was touched";
  EXPECT_FALSE(std::filesystem::exists(installation.hostPath("C:\\VOZUzavevoz\\Quelix\\Temp\\LiberaUpdate.txt")));

  EXPECT_TRUE(state().mErros.lines().empty());
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(view.endRequests, 1);
  EXPECT_TRUE(state().terminateRequested());
  EXPECT_FALSE(endAskedWhileWaiting);
  // Measured on the test's clock, which the wait must have moved on by at least two seconds.
  EXPECT_GE(clock.elapsed() - before, std::chrono::milliseconds(2000));
  // A clean run writes no log and does not even create the folder.
  EXPECT_FALSE(std::filesystem::exists(logsFolder()));
}

TEST_F(FinishingPhaseTest, RunWithErrorsWritesTheRunLogShowsTheListAndStaysOpen) {
  state().mErros.addEntry("Falha ao baixar o arquivo: Quelix.7z", "HTTP/1.1 404 Not Found");
  // Hidden first, so that finding it visible afterwards shows that the phase brings it back.
  controls().BtnFechar.visible = false;

  run();

  EXPECT_EQ(lastRow().LocalSalvamento, "Finalizada (COM ERROS)");
  EXPECT_EQ(state().runOutcome, window::RunOutcome::WithErrors);
  EXPECT_EQ(lastRow().Situacao, "Falha");
  EXPECT_FALSE(lastRow().HoraTermino.empty());
  EXPECT_TRUE(controls().BtnFechar.visible);
  // After a run that went through to its end, the update button stays disabled even with errors;
  // only a run stopped by the operator enables it again.
  EXPECT_FALSE(controls().BtnAtualizar.enabled);
  EXPECT_TRUE(controls().BtnParar.visible);

  const auto log = logsFolder() / runLogName();
  ASSERT_TRUE(std::filesystem::exists(log));
  EXPECT_EQ(sysutil::readTextLines(log), state().mErros.lines());

  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].icon, window::MessageIcon::Information);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de aviso");
  EXPECT_EQ(view.boxes[0].text, "Atualização FINALIZADA com erros, por favor verifique na lista !");
  EXPECT_EQ(controls().PageControl1, window::Page::TsLogs);
  EXPECT_EQ(view.endRequests, 0);
  EXPECT_FALSE(state().terminateRequested());
  // The failures of the run do not keep the services down or the flags set.
  EXPECT_TRUE(services.isRunning("RAVAravud"));
  EXPECT_EQ(terminalFlags("Servidor"), (TerminalFlags{"False", std::nullopt}));
}

// A run the operator stopped did not install everything: it never passes for a clean one.
TEST_F(FinishingPhaseTest, StoppedRunWithoutErrorsEndsWithTheOperatorStopEntry) {
  // This value marks the run as stopped by the operator. The two buttons are then set as they
  // stand during an update, so that their return can be seen.
  fields().vCancelar = 1;
  controls().BtnAtualizar.enabled = false;
  controls().BtnParar.visible = true;

  run();

  const auto& lines = state().mErros.lines();
  // One entry takes two lines, a rule of 41 dashes and the text. Only the beginning of the text is
  // fixed here.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(41, '-'));
  EXPECT_EQ(lines[1].rfind(kStoppedEntryStart, 0), 0u) << lines[1];
  EXPECT_EQ(lastRow().LocalSalvamento, "Finalizada (COM ERROS)");
  EXPECT_EQ(state().runOutcome, window::RunOutcome::WithErrors);
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_FALSE(controls().BtnParar.visible);
  EXPECT_EQ(sysutil::readTextLines(logsFolder() / runLogName()), lines);
  EXPECT_EQ(view.endRequests, 0);
}

TEST_F(FinishingPhaseTest, StoppedRunWithErrorsKeepsItsListAsItIs) {
  fields().vCancelar = 1;
  // With an error already listed the run cannot pass for a clean one, so no entry about the stop
  // is added. The list is copied before the run to compare it with the result.
  state().mErros.addEntry("Erro no Script: 000406.txt");
  const auto before = state().mErros.lines();

  run();

  EXPECT_EQ(state().mErros.lines(), before);
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_FALSE(controls().BtnParar.visible);
  EXPECT_EQ(controls().PageControl1, window::Page::TsLogs);
}

// Each closed program comes back from the installation; the old back-office program
// learns that it was updated. Nothing else is started.
TEST_F(FinishingPhaseTest, ClosedProgramsAreReopenedFromTheInstallation) {
  const std::string dravon = SuitePrograms::installed("Dravon.exe");
  const std::string orders = SuitePrograms::installed("REVEvorive.exe");
  const std::string delivery = "C:\\VOZUzavevoz\\Quelix\\iFood\\VodivoRIvur.exe";
  const std::string notDelivery = "C:\\VOZUzavevoz\\Quelix\\iFood\\VIVOve.exe";
  for (const auto& program : {dravon, orders, delivery, notDelivery}) programs.install(program);
  // Only bare file names are recorded, so the phase has to find the folder itself. ZEVIdi.exe is
  // not installed at all and must simply be passed over.
  for (const char* name : {"Dravon.exe", "REVEvorive.exe", "VodivoRIvur.exe", "VIVOve.exe", "ZEVIdi.exe"}) {
    state().cdsProgramasReAbrir.append(name);
  }

  run();

  const auto dravonProcesses = programs.runningFrom(dravon);
  ASSERT_EQ(dravonProcesses.size(), 1u);
  // Only Dravon.exe gets an argument, and its spelling is part of what is expected; the orders
  // program is started with its path alone.
  EXPECT_EQ(testsupport::commandLineOf(dravonProcesses[0]),
            (std::vector<std::string>{installation.hostPath(dravon).string(), "/UpdateSucess"}));
  // Not our child: its end leaves nothing here to reap.
  EXPECT_NE(testsupport::parentOf(dravonProcesses[0]), ::getpid());

  const auto orderProcesses = programs.runningFrom(orders);
  ASSERT_EQ(orderProcesses.size(), 1u);
  EXPECT_EQ(testsupport::commandLineOf(orderProcesses[0]),
            std::vector<std::string>{installation.hostPath(orders).string()});

  EXPECT_EQ(programs.runningFrom(delivery).size(), 1u);
  EXPECT_TRUE(programs.runningFrom(notDelivery).empty()) << "only the delivery program is looked for in iFood";
  // Three of the five names are running: Dravon.exe, REVEvorive.exe and the delivery program. The
  // other two are the one wrongly placed in iFood and the one not installed.
  EXPECT_EQ(programs.runningFromInstallation().size(), 3u);
  // Starting them does not change the result.
  EXPECT_EQ(lastRow().Situacao, "Sucesso");
}

TEST_F(FinishingPhaseTest, TerminalWithoutNameGetsNoDatabaseUpdate) {
  // A row with the same blank name exists on purpose: an update run with that name would find it,
  // so its untouched flags show that none was sent.
  sql("INSERT INTO quelix.terminais (numero_terminal, Microterminal, BaixarVersaoNova, Mensagem) "
      "VALUES ('  ', 'False', 'True', 'Sem nome')");
  fields().NomeTerminal = "  ";

  run();

  EXPECT_EQ(terminalFlags("  "), (TerminalFlags{"True", "Sem nome"}));
  EXPECT_EQ(terminalFlags("Servidor"), (TerminalFlags{"True", "Nova versão"}));
  EXPECT_EQ(lastRow().Situacao, "Sucesso");
}

// The terminal name is a value, never part of the statement.
TEST_F(FinishingPhaseTest, TerminalNameIsBoundAsAValue) {
  // Pasted between quotes, this name would turn the condition into 'x' OR '1'='1', which is true
  // for every row, and both terminals would lose their flags. Bound as a value it matches no
  // terminal.
  fields().NomeTerminal = "x' OR '1'='1";

  run();

  EXPECT_EQ(terminalFlags("Servidor"), (TerminalFlags{"True", "Nova versão"}));
  EXPECT_EQ(terminalFlags("Caixa01"), (TerminalFlags{"True", "Outra versão"}));
}

TEST_F(FinishingPhaseTest, SecondRunWithErrorsTheSameDayReplacesTheRunLog) {
  state().mErros.addEntry("Primeira execução: falha no pacote A");
  run();
  // Without this the second list would still contain the first error, and a replaced log could not
  // be told from one that was appended to.
  state().mErros.clear();
  state().mErros.addEntry("Segunda execução: falha no pacote B");
  state().mErros.addEntry("Segunda execução: falha no pacote C");

  run();

  std::vector<std::filesystem::path> logs;
  for (const auto& entry : std::filesystem::directory_iterator(logsFolder())) logs.push_back(entry.path());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].filename(), runLogName());
  EXPECT_EQ(sysutil::readTextLines(logs[0]), state().mErros.lines());
}

// A log that cannot be written is reported; the window stays open on the run's state.
TEST_F(FinishingPhaseTest, RunLogThatCannotBeWrittenIsReportedInAnErrorBox) {
  // A plain file stands where the log folder belongs, so the log cannot be created inside it.
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\logs", "not a folder");
  state().mErros.addEntry("Falha ao copiar o arquivo");

  run();

  // The error box is the only one: the usual notice about a run finished with errors is not shown.
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].icon, window::MessageIcon::Error);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de erro");
  EXPECT_FALSE(view.boxes[0].text.empty());
  EXPECT_EQ(lastRow().LocalSalvamento, "Finalizada (COM ERROS)");
  EXPECT_EQ(state().runOutcome, window::RunOutcome::WithErrors);
  EXPECT_EQ(view.endRequests, 0);
  // Still the two lines of the single entry, so the failed write is reported in the box but not
  // added to the list.
  EXPECT_EQ(state().mErros.lines().size(), 2u);
}

// A version that cannot be read back is noted; the services, the programs and the
// result still follow.
TEST_F(FinishingPhaseTest, UnreadableVersionDoesNotSkipTheRestOfThePhase) {
  // Not a number, so reading the version back fails, and the label must keep the text it had
  // before.
  sql("UPDATE quelix.configuracoes SET ultima_atualizacao = 'abc'");
  const std::string versionBefore = controls().LbVersaoAtual.caption;
  const std::string orders = SuitePrograms::installed("REVEvorive.exe");
  programs.install(orders);
  state().cdsProgramasReAbrir.append("REVEvorive.exe");

  run();

  EXPECT_EQ(controls().LbVersaoAtual.caption, versionBefore);
  const auto& rows = state().TbAndamento.rows();
  // The failed reading leaves its own row ahead of the result row, with the offending value in its
  // text. That row does not make the run one with errors: the result is still success and the
  // program is asked to end.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Tipo, "atencao");
  EXPECT_EQ(rows[0].Situacao, "Falha");
  EXPECT_EQ(rows[0].LocalSalvamento.rfind("Erro: ", 0), 0u) << rows[0].LocalSalvamento;
  EXPECT_NE(rows[0].LocalSalvamento.find("abc"), std::string::npos) << rows[0].LocalSalvamento;

  EXPECT_TRUE(services.isRunning("RAVAravud"));
  EXPECT_TRUE(services.isRunning("RODUvoruze"));
  EXPECT_EQ(programs.runningFrom(orders).size(), 1u);
  EXPECT_EQ(terminalFlags("Servidor"), (TerminalFlags{"False", std::nullopt}));
  EXPECT_EQ(rows[1].LocalSalvamento, "Finalizada (COM SUCESSO)");
  EXPECT_EQ(view.endRequests, 1);
}

}  // namespace
