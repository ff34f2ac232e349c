#include "app/main_window.h"

#include "app/startup.h"
#include "app/window_buttons.h"
#include "update/background_download.h"
#include "update/installation_guard.h"
#include "update/kill_task.h"
#include "update/phase_contexts.h"
#include "update/update_run.h"

namespace app {

TF_AtualizadorBase::TF_AtualizadorBase(window::View& view, window::Platform platform, std::string applicationTitle)
    : state_(view, std::move(platform)), applicationTitle_(std::move(applicationTitle)) {
  state_.IdHTTP1.setWorkEvents({[this](std::int64_t announced) { IdHTTP1WorkBegin(announced); },
                                [this](std::int64_t count) { IdHTTP1Work(count); }, [this] { IdHTTP1WorkEnd(); }});
  state_.whileTransferring = [this] { transferWatch_.whileTransferring(); };
}

TF_AtualizadorBase::~TF_AtualizadorBase() = default;

bool TF_AtualizadorBase::fSys_AppIsRunning(bool ActivateIt) {
  if (!guard_) guard_ = std::make_unique<sysutil::SingleInstance>(applicationTitle_, ActivateIt);
  return guard_->alreadyRunning();
}

std::string TF_AtualizadorBase::singleCopyFailure() const { return guard_ ? guard_->failure() : std::string(); }

void TF_AtualizadorBase::FormCreate(const std::vector<std::string>& arguments, ScreenSize screen) {
  StartUp(state_, [this] {
    const bool alreadyRunning = fSys_AppIsRunning(true);
    return SingleCopyCheck{alreadyRunning, singleCopyFailure()};
  }).FormCreate(arguments, screen);
}

void TF_AtualizadorBase::BtnAtualizarClick() { update::UpdateRun(state_, transferWatch_).BtnAtualizarClick(); }

int TF_AtualizadorBase::KillTask(const std::string& ExeFileName) {
  return update::KillTask(state_.cdsProgramasReAbrir, ExeFileName);
}

void TF_AtualizadorBase::BtnCancelarClick() { WindowButtons(state_).BtnCancelarClick(); }
void TF_AtualizadorBase::BtnFecharClick() { WindowButtons(state_).BtnFecharClick(); }
bool TF_AtualizadorBase::BtnSalvarClick() { return WindowButtons(state_).BtnSalvarClick(); }
void TF_AtualizadorBase::operatorStopRequest() { WindowButtons(state_).operatorStopRequest(); }

void TF_AtualizadorBase::TmMinimizarTimer() {
  // Runs once; a run the operator started first keeps the window as it is.
  if (state_.runInProgress || state_.backgroundInProgress) {
    state_.timers.TmMinimizar.enabled = false;
    return;
  }
  // Another copy updating the installation: nothing is fetched beside it.
  const update::InstallationGuard guard(state_.files);
  if (!guard.held()) {
    state_.timers.TmMinimizar.enabled = false;
    state_.setStatus(guard.refusal());
    return;
  }
  state_.backgroundInProgress = true;
  struct Done {
    window::WindowState& state;
    ~Done() { state.backgroundInProgress = false; }
  } done{state_};
  notices_.enterBackgroundMode();
  update::BackgroundDownload(update::backgroundDownloadContext(state_), transferWatch_, notices_).DownloadArquivos();
}

void TF_AtualizadorBase::TimerBalaoTimer() { notices_.TimerBalaoTimer(); }

void TF_AtualizadorBase::TimerPanelAvisoTimer() { notices_.TimerPanelAvisoTimer(); }

void TF_AtualizadorBase::bsTrayIcon1BalloonHintClick() {
  if (notices_.bsTrayIcon1BalloonHintClick() == window::Notices::BalloonAction::StartUpdate) BtnAtualizarClick();
}

void TF_AtualizadorBase::bsTrayIcon1DblClick() { notices_.bsTrayIcon1DblClick(); }

void TF_AtualizadorBase::LbGeralClick() {
  if (notices_.LbGeralClick() == window::Notices::BalloonAction::StartUpdate) BtnAtualizarClick();
}

void TF_AtualizadorBase::FormKeyDown(int key, bool ctrl, bool shift, bool alt) {
  if (key == 'R' || key == 'r') transferWatch_.restartKey(ctrl, shift, alt);
}

void TF_AtualizadorBase::WMMove(ScreenSize screen) { keepOnScreen(state_.controls.geometry, screen); }

void TF_AtualizadorBase::checkActivationRequests() {
  if (!guard_ || !guard_->takeActivationRequest()) return;
  state_.view.restoreWindow();
  state_.view.bringToFront();
}

}  // namespace app
