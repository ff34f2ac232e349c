// The exit code of the unattended mode, read from the journal, and its switches.
#include "console/run_outcome.h"

#include <gtest/gtest.h>

#include "console/command_line.h"
#include "journal/journal_row.h"

namespace {

namespace tipo = journal::tipo;
namespace situacao = journal::situacao;
using console::RunOutcome;

// One run as the journal records it, with the outcome and exit code it must give. The code is
// listed separately from the outcome so that a change in the mapping between them fails too:
// Success 0, WithErrors 1, Stopped 2.
struct OutcomeCase {
  // Also becomes the generated test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // A plain function pointer: the lambdas in the table convert to it only as long as they capture
  // nothing.
  void (*writeRun)(journal::Journal&);
  RunOutcome expected;
  int exitCode;
};

// Writes a completed finishing row; callers pass a location text and status that agree with each
// other.
void finishedRow(journal::Journal& j, const char* location, std::string_view status) {
  j.open(tipo::processo, "Atualização Finalizada", "");
  j.setLocalSalvamento(location);
  j.close(status);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OutcomeCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class Outcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcome, IsReadFromTheFinishingPhasesLastRow) {
  sysutil::VirtualClock clock;
  journal::Journal TbAndamento(clock);
  GetParam().writeRun(TbAndamento);
  EXPECT_EQ(console::outcomeOf(TbAndamento), GetParam().expected);
  EXPECT_EQ(console::exitCodeOf(console::outcomeOf(TbAndamento)), GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    UnattendedRun, Outcome,
    ::testing::Values(
        OutcomeCase{"StartUpFailedNothingWritten", [](journal::Journal&) {}, RunOutcome::Stopped, 2},
        OutcomeCase{"FinishedWithSuccess",
                    [](journal::Journal& j) {
                      j.addInstant(tipo::rar, "Baixando descompactador", "C:\\7zG.exe", situacao::Sucesso);
                      finishedRow(j, "Finalizada (COM SUCESSO)", situacao::Sucesso);
                    },
                    RunOutcome::Success, 0},
        OutcomeCase{"FinishedWithErrors",
                    [](journal::Journal& j) { finishedRow(j, "Finalizada (COM ERROS)", situacao::Falha); },
                    RunOutcome::WithErrors, 1},
        OutcomeCase{"FailedRowsAloneDoNotMakeErrors",
                    [](journal::Journal& j) {
                      // An earlier failed row must not count: the finishing row closed with
                      // Sucesso decides, so the result is 0 and not 1.
                      j.addInstant(tipo::download, "Baixando", "Arquivo não baixado corretamente", situacao::Falha);
                      finishedRow(j, "Finalizada (COM SUCESSO)", situacao::Sucesso);
                    },
                    RunOutcome::Success, 0},
        OutcomeCase{"StoppedByTheScriptsDownload",
                    [](journal::Journal& j) {
                      j.addInstant(tipo::fechando, "Fechando aplicações e serviços abertos", "Processamento ...",
                                   situacao::Sucesso);
                      // The last row is a failure but not the finishing row, so the run counts as
                      // stopped (2), not as finished with errors (1).
                      j.addInstant(tipo::download, "Baixando scripts de atualização",
                                   "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z", situacao::Falha);
                    },
                    RunOutcome::Stopped, 2},
        OutcomeCase{"FinishingPhaseBrokeOffWithItsRowOpen",
                    [](journal::Journal& j) {
                      j.open(tipo::processo, "Atualização Finalizada", "");
                      // The finishing title alone is not enough: a row posted without a status
                      // still reads as stopped.
                      j.post();
                    },
                    RunOutcome::Stopped, 2}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST(UnattendedSwitches, AutomaticoOrHelpAskForTheConsole) {
  // wantsConsole takes the whole argument list with the program name first, while
  // parseConsoleOptions below is given the switches alone.
  EXPECT_TRUE(console::wantsConsole({"RADOvidadevoze", "/Automatico"}));
  EXPECT_TRUE(console::wantsConsole({"RADOvidadevoze", "/automatico", "/Sim"}));
  EXPECT_TRUE(console::wantsConsole({"RADOvidadevoze", "/?"}));
  EXPECT_FALSE(console::wantsConsole({"RADOvidadevoze"}));
  EXPECT_FALSE(console::wantsConsole({"RADOvidadevoze", "/SegundoPlano"}));
  EXPECT_FALSE(console::wantsConsole({"RADOvidadevoze", "/Sim"})) << "answers alone do not leave the window";
}

TEST(UnattendedSwitches, AnswersAndExportAreReadAndUnknownSwitchesRefused) {
  auto options = console::parseConsoleOptions({"/Automatico"});
  EXPECT_FALSE(options.answerYes) << "the safe answer is the default";
  EXPECT_FALSE(options.exportFile);
  EXPECT_TRUE(options.problem.empty());

  // Switches match in either case, and the text after "/Exportar=" is taken as the file.
  options = console::parseConsoleOptions({"/AUTOMATICO", "/sim", "/Exportar=/tmp/andamento.txt"});
  EXPECT_TRUE(options.answerYes);
  EXPECT_EQ(options.exportFile, "/tmp/andamento.txt");
  EXPECT_TRUE(options.problem.empty());

  options = console::parseConsoleOptions({"/Automatico", "/SegundoPlano"});
  EXPECT_TRUE(options.backgroundIgnored) << "the window's switch is said to be ignored, not refused";
  EXPECT_TRUE(options.problem.empty());
  // A mere beginning of a known switch is not accepted, and the message repeats it as typed.
  options = console::parseConsoleOptions({"/Automatico", "/Segundo"});
  EXPECT_EQ(options.problem, "opção desconhecida: /Segundo");
  options = console::parseConsoleOptions({"/Automatico", "/Exportar="});
  EXPECT_EQ(options.problem, "opção desconhecida: /Exportar=") << "an export without a file";

  options = console::parseConsoleOptions({"/?"});
  EXPECT_TRUE(options.help);
  const std::string help = console::helpText("RADOvidadevoze");
  // The last three entries are the exit codes, which the help text must explain along with the
  // switches.
  for (const char* documented : {"/Automatico", "/Sim", "/Exportar=", "/?", "0 =", "1 =", "2 ="}) {
    EXPECT_NE(help.find(documented), std::string::npos) << documented;
  }
}

}  // namespace
