// The main window `TF_AtualizadorBase`: its state (controls, fields,
// components) and its handlers, each of which hands the work to the class of
// its subsystem. Skins (the Qt window, the unattended console) only draw it
// and forward clicks, keys and timer ticks to these handlers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/window_geometry.h"
#include "release/transfer_watch.h"
#include "sysutil/single_instance.h"
#include "window/notices.h"
#include "window/window_state.h"

namespace app {

class TF_AtualizadorBase {
 public:
  // `applicationTitle` names the single-copy guard; tests give each window a title of its own.
  TF_AtualizadorBase(window::View& view, window::Platform platform, std::string applicationTitle);
  ~TF_AtualizadorBase();
  TF_AtualizadorBase(const TF_AtualizadorBase&) = delete;
  TF_AtualizadorBase& operator=(const TF_AtualizadorBase&) = delete;

  window::WindowState& state() { return state_; }
  const window::WindowState& state() const { return state_; }

  // True when another copy of the program already runs; with `ActivateIt` that
  // copy is asked to come forward.
  bool fSys_AppIsRunning(bool ActivateIt);
  // The guard's own failure (the system's text), empty when it could answer.
  std::string singleCopyFailure() const;

  // The whole start-up, run once when the window is created.
  void FormCreate(const std::vector<std::string>& arguments, ScreenSize screen);
  // "Atualizar Sistema": one update run. A second click while it works starts nothing.
  void BtnAtualizarClick();
  // Ends every running copy of a program of the suite and remembers it for reopening.
  int KillTask(const std::string& ExeFileName);

  // The window's buttons.
  void BtnCancelarClick();
  void BtnFecharClick();
  // True when the journal was written to the file the operator chose.
  bool BtnSalvarClick();
  // The operator's stop from outside the window (the unattended mode's interrupt).
  void operatorStopRequest();

  // The transfer: progress events, the one-second watchdog tick, the stop image.
  void IdHTTP1WorkBegin(std::int64_t announced) { transferWatch_.IdHTTP1WorkBegin(announced); }
  void IdHTTP1Work(std::int64_t AWorkCount) { transferWatch_.IdHTTP1Work(AWorkCount); }
  void IdHTTP1WorkEnd() { transferWatch_.IdHTTP1WorkEnd(); }
  void TimerDownloadTimer() { transferWatch_.TimerDownloadTimer(); }
  void BtnPararClick() { transferWatch_.BtnPararClick(); }

  // Background mode: `TmMinimizar` starts the pre-download once; the notices
  // call the operator back until the update starts.
  void TmMinimizarTimer();
  void TimerBalaoTimer();
  void TimerPanelAvisoTimer();
  // A click on a tray balloon: by `OrigemAviso`, show the window or start the update.
  void bsTrayIcon1BalloonHintClick();
  void bsTrayIcon1DblClick();
  // A click on the status line: while it holds a notice, the same as a click on the balloon.
  void LbGeralClick();

  // Every key while the window is active; only Ctrl+R means something (restart the transfer).
  void FormKeyDown(int key, bool ctrl, bool shift, bool alt);

  // The window has moved: keep it on the screen.
  void WMMove(ScreenSize screen);
  // A later copy asked this one forward: restore the window and bring it to the front.
  void checkActivationRequests();
  // The guard's socket, for a skin that waits on it (-1 when not listening).
  int activationSocket() const { return guard_ ? guard_->listeningSocket() : -1; }

 private:
  window::WindowState state_;
  release::TransferWatch transferWatch_{release::transferWatchContext(state_)};
  window::Notices notices_{state_};
  std::string applicationTitle_;
  std::unique_ptr<sysutil::SingleInstance> guard_;
};

}  // namespace app
