// The closing step of an update run and `KillTask`, on real processes under the
// suite's names and on init-script services of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scripted_view.h"
#include "support/suite_programs.h"
#include "support/suite_services.h"
#include "support/temp_installation.h"
#include "update/closing_phase.h"
#include "update/phase_contexts.h"
#include "update/kill_task.h"
#include "window/window_state.h"

namespace {

using release::StepResult;
using testsupport::SuitePrograms;
using window::Answer;

// The suite compares this with the box text in full, so a change to the wording, an accent or the
// space before the question mark fails the tests. The two literals join into one string, and the
// space that ends the first keeps "atualização," and "deseja" apart.
const char* const kQuestion =
    "O Sistema Principal (Retaguarda) está aberto e deve ser fechado pelo usuário para continuar a atualização, "
    "deseja fechar agora ?";

// Records the hourglass calls; can be told to fail when the hourglass is asked for.
class HourglassView : public testsupport::ScriptedView {
 public:
  using ScriptedView::ScriptedView;
  // The throw comes before the recording, so a refused request leaves no entry in hourglassCalls.
  // A call with busy false still goes through while failOnHourglass is set.
  void setHourglass(bool busy) override {
    if (busy && failOnHourglass) throw std::runtime_error("cursor unavailable");
    hourglassCalls.push_back(busy);
    ScriptedView::setHourglass(busy);
  }
  bool failOnHourglass = false;
  std::vector<bool> hourglassCalls;
};

// Member order matters here. The view is built on the clock, and the state on the view, the clock
// and the installation's files, so each must be declared before its user and is destroyed after
// it. The constructor body runs once all members exist, which is why it can already ask services
// for its folder.
class ClosingPhaseTest : public ::testing::Test {
 protected:
  ClosingPhaseTest() {
    state.settings.serviceManager = sysutil::ServiceManager::initScripts;
    state.settings.initScriptFolder = services.initScriptFolder().string();
    state.settings.serviceWaitSeconds = 20;
    // What the run shows before the closing step.
    state.controls.GbSelecao.visible = true;
    // These three start as the reverse of what the first test expects afterwards, so its checks
    // would fail if the phase left the controls alone.
    state.controls.GbTempo.visible = false;
    state.controls.BtnParar.visible = false;
    state.controls.PnGridAndamento.enabled = true;
  }

  pid_t start(const std::string& program) { return programs.start(SuitePrograms::installed(program)); }
  // Each call builds a new phase on a context taken from state, so a test has to arrange the state
  // first and reads the outcome there afterwards.
  StepResult run() { return update::ClosingPhase(update::closingContext(state)).run(); }
  const std::vector<std::string>& remembered() const { return state.cdsProgramasReAbrir.names(); }

  testsupport::TempInstallation installation;
  sysutil::VirtualClock clock;
  HourglassView view{clock};
  window::WindowState state{
      view, window::Platform{
                clock, installation.files(), {"F:\\Atualizador\\RADOvidadevoze.exe", "F:\\Atualizador\\", "F:"}}};
  SuitePrograms programs{installation};
  testsupport::SuiteServices services;
};

TEST_F(ClosingPhaseTest, WithNothingRunningTheServicesStopInOrderAndTheRowSucceeds) {
  services.start("RAVAravud");
  services.start("RODUvoruze");

  EXPECT_EQ(run(), StepResult::GoOn);

  EXPECT_TRUE(view.boxes.empty());
  EXPECT_TRUE(remembered().empty());
  // The whole list is compared, which checks the order and also that no other service was asked to
  // do anything.
  EXPECT_EQ(services.requests(), (std::vector<std::string>{"stop RAVAravud", "stop RODUvoruze"}));
  EXPECT_FALSE(services.isRunning("RAVAravud"));
  EXPECT_FALSE(services.isRunning("RODUvoruze"));
  // One request and one release: a second switch, or a cursor left busy at the end, would change
  // this list.
  EXPECT_EQ(view.hourglassCalls, (std::vector<bool>{true, false}));

  ASSERT_EQ(state.TbAndamento.size(), 1u);
  const journal::JournalRow& row = state.TbAndamento.row(0);
  EXPECT_EQ(row.Tipo, "fechando");
  EXPECT_EQ(row.AcaoExecutada, "Fechando aplicações e serviços abertos");
  EXPECT_EQ(row.LocalSalvamento, "Processamento ...");
  EXPECT_EQ(row.Situacao, "Sucesso");
  EXPECT_FALSE(row.HoraTermino.empty());
  EXPECT_FALSE(state.TbAndamento.openRowIndex().has_value());

  const auto& c = state.controls;
  EXPECT_EQ(c.LbGeral.caption, "Fechando aplicações e serviços abertos");
  EXPECT_TRUE(c.GbTempo.visible);
  EXPECT_FALSE(c.GbSelecao.visible);
  EXPECT_TRUE(c.BtnParar.visible);
  EXPECT_FALSE(c.PnGridAndamento.enabled);
}

TEST_F(ClosingPhaseTest, EverySuiteProgramEndsAndIsRememberedInTheOrderOfTheList) {
  const std::vector<std::string> suite = {
      "Quelix.exe",
      "Dravon.exe",
      "ZEREzevezoRovidu.exe",
      "REVEvorive.exe",
      "VOViZida.exe",
      "ImpressorComandas.exe",
      "BandejaAviso.exe",
      "VodivoRIvur.exe",
      "VIVOve.exe",
      "ZEVIdi.exe",
      "DOZEdivuvuzedAvizi.exe",
      "DEREzorodivaZezev.exe",
  };
  // Started in reverse, so that only the closing order can put the list in order.
  std::vector<pid_t> started;
  for (auto program = suite.rbegin(); program != suite.rend(); ++program) started.push_back(start(*program));
  // This second copy starts last, yet its name is expected right behind the first copy's.
  // REVEvorive.exe has index 3 in the suite, so the extra entry is inserted at index 4.
  started.push_back(start("REVEvorive.exe"));
  const pid_t stranger = start("Outro.exe");
  // One answer is enough although Quelix.exe and Dravon.exe both run: a single question covers the
  // two.
  view.answerNext(Answer::Yes);

  EXPECT_EQ(run(), StepResult::GoOn);

  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de Confirmação");
  EXPECT_EQ(view.boxes[0].text, kQuestion);
  EXPECT_EQ(view.boxes[0].buttons, window::MessageButtons::YesNo);

  std::vector<std::string> expected = suite;
  expected.insert(expected.begin() + 4, "REVEvorive.exe");  // two copies ran
  EXPECT_EQ(remembered(), expected);
  for (const pid_t pid : started) EXPECT_TRUE(testsupport::endsSoon(pid)) << "process " << pid << " still runs";
  EXPECT_TRUE(testsupport::isRunning(stranger)) << "a program outside the suite was ended";
  EXPECT_EQ(state.TbAndamento.row(0).Situacao, "Sucesso");
}

TEST_F(ClosingPhaseTest, NoQuestionWhenTheBackOfficeIsNotRunning) {
  const pid_t other = start("VIVOve.exe");

  EXPECT_EQ(run(), StepResult::GoOn);

  EXPECT_TRUE(view.boxes.empty());
  EXPECT_TRUE(testsupport::endsSoon(other));
  EXPECT_EQ(remembered(), std::vector<std::string>{"VIVOve.exe"});
}

// A failure half way through leaves the rest of the list alone and marks the row,
// but the run goes on.
TEST_F(ClosingPhaseTest, FailureWhileClosingMarksTheRowAndLeavesTheServicesRunning) {
  services.start("RAVAravud");
  const pid_t program = start("REVEvorive.exe");
  // The failure strikes after the programs were ended and before a service is asked to stop. That
  // is why the program below is gone and remembered while RAVAravud has received no request.
  view.failOnHourglass = true;
  state.controls.BtnFechar.enabled = true;

  EXPECT_EQ(run(), StepResult::GoOn);

  // The window repainted with the input held while the programs were ended; it is given back.
  EXPECT_TRUE(state.controls.BtnFechar.enabled);

  EXPECT_TRUE(testsupport::endsSoon(program));
  EXPECT_EQ(remembered(), std::vector<std::string>{"REVEvorive.exe"});
  EXPECT_TRUE(services.isRunning("RAVAravud"));
  EXPECT_TRUE(services.requests().empty());
  ASSERT_EQ(state.TbAndamento.size(), 1u);
  EXPECT_EQ(state.TbAndamento.row(0).Situacao, "Falha");
  EXPECT_FALSE(state.TbAndamento.row(0).HoraTermino.empty());
}

struct BackOfficeCase {
  const char* program;
  Answer answer;
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same namespace as
// BackOfficeCase. A failure then reports "Quelix.exe Yes" instead of raw bytes.
void PrintTo(const BackOfficeCase& c, std::ostream* out) {
  *out << c.program << (c.answer == Answer::Yes ? " Yes" : " No");
}

class BackOfficeQuestion : public ClosingPhaseTest, public ::testing::WithParamInterface<BackOfficeCase> {};

TEST_P(BackOfficeQuestion, YesClosesAndRemembersItNoStopsBeforeAnythingIsClosed) {
  const BackOfficeCase& c = GetParam();
  services.start("RAVAravud");
  const pid_t backOffice = start(c.program);
  const pid_t other = start("ZEVIdi.exe");
  auto& controls = state.controls;
  // The four controls are disabled here because the No branch expects them enabled, so a phase
  // that failed to give them back would be noticed.
  controls.BtnAtualizar.enabled = false;
  controls.BtnFechar.enabled = false;
  controls.BtnSalvar.enabled = false;
  controls.PnGridAndamento.enabled = false;
  // The No branch expects the label to read 01:30, minutes and seconds. That is the time from
  // 09:58:30 to 10:00:00 on the virtual clock.
  state.fields.InicioExecucao = "09:58:30";
  view.answerNext(c.answer);

  const StepResult result = run();

  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].text, kQuestion);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de Confirmação");
  if (c.answer == Answer::Yes) {
    EXPECT_EQ(result, StepResult::GoOn);
    EXPECT_TRUE(testsupport::endsSoon(backOffice));
    EXPECT_EQ(remembered(), (std::vector<std::string>{c.program, "ZEVIdi.exe"}));
    EXPECT_FALSE(services.isRunning("RAVAravud"));
    // The checks after this return describe the No answer and would contradict a run that went on.
    return;
  }
  EXPECT_EQ(result, StepResult::Stop);
  EXPECT_TRUE(testsupport::isRunning(backOffice));
  EXPECT_TRUE(testsupport::isRunning(other));
  EXPECT_TRUE(services.isRunning("RAVAravud"));
  EXPECT_TRUE(remembered().empty());
  // No row at all, not even a failed one: the question comes before the journal row is opened.
  EXPECT_TRUE(state.TbAndamento.empty());
  EXPECT_TRUE(controls.BtnAtualizar.enabled);
  EXPECT_TRUE(controls.BtnFechar.enabled);
  EXPECT_TRUE(controls.BtnSalvar.enabled);
  EXPECT_TRUE(controls.PnGridAndamento.enabled);
  EXPECT_EQ(controls.LbTempo.caption, "01:30");
  EXPECT_FALSE(controls.GbTempo.visible);
  EXPECT_FALSE(controls.BtnParar.visible);
}

INSTANTIATE_TEST_SUITE_P(Answers, BackOfficeQuestion,
                         ::testing::Values(BackOfficeCase{"Quelix.exe", Answer::Yes},
                                           BackOfficeCase{"Quelix.exe", Answer::No},
                                           BackOfficeCase{"Dravon.exe", Answer::Yes},
                                           BackOfficeCase{"Dravon.exe", Answer::No}),
                         [](const auto& info) {
                           // Test names may hold letters and digits but not the dot of ".exe", so
                           // the name is rebuilt from the first letter. The first case becomes
                           // QuelixYes, and the four names stay distinct as GoogleTest requires.
                           return std::string(info.param.program[0] == 'Q' ? "Quelix" : "Dravon") +
                                  (info.param.answer == Answer::Yes ? "Yes" : "No");
                         });

// The reopen list keeps the name as the caller wrote it, once per process ended.
TEST_F(ClosingPhaseTest, KillTaskRemembersTheNameAsGivenOncePerProcess) {
  const pid_t first = start("Quelix.exe");
  const pid_t second = start("Quelix.exe");

  // The result is 1 although two processes end, so it tells whether something was ended and is no
  // count. The lower-case name still finds Quelix.exe, so the match ignores case.
  EXPECT_EQ(update::KillTask(state.cdsProgramasReAbrir, "quelix.exe"), 1);
  EXPECT_TRUE(testsupport::endsSoon(first));
  EXPECT_TRUE(testsupport::endsSoon(second));
  EXPECT_EQ(remembered(), (std::vector<std::string>{"quelix.exe", "quelix.exe"}));

  // With no such process the result is 0 and the list keeps its two entries.
  EXPECT_EQ(update::KillTask(state.cdsProgramasReAbrir, "Dravon.exe"), 0);
  EXPECT_EQ(remembered().size(), 2u);
}

}  // namespace
