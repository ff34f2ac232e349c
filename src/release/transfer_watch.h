// The progress display, the operator's stop and restart, and the watchdog that
// cuts a transfer pass too slow to finish, so that the caller tries again.
#pragma once

#include <cstdint>

#include "window/window_state.h"

namespace release {

class TransferWatch {
 public:
  explicit TransferWatch(window::WindowState& state) : state_(state) {}

  // Progress events of `IdHTTP1`.
  void IdHTTP1WorkBegin(std::int64_t announced);
  void IdHTTP1Work(std::int64_t AWorkCount);
  void IdHTTP1WorkEnd();

  // The one-second tick of `TimerDownload`. It also cuts a pass that receives
  // nothing at all, headers included, which no progress event would ever cut.
  void TimerDownloadTimer();

  // Runs while a transfer waits: a stop request is honoured without waiting for a byte.
  void whileTransferring();

  // The stop image on the journal page: asks, then stops the update.
  void BtnPararClick();

  // The client gave up a pass that stayed silent for its silence limit: the
  // pass is over as if the watchdog had cut it, and the next one follows.
  void passEndedBySilence();

  // Ctrl+R alone restarts the running transfer.
  void restartKey(bool ctrl, bool shift, bool alt);

  // The watchdog of a package forgets its pass (however the package ended).
  void resetForNextPackage();

 private:
  void cutForStopRequest();
  bool overdue() const;
  bool stalled(std::int64_t received) const;
  void cutPass();
  // A pass is over: its watch stops, the pass count goes on and the display says it restarts.
  void endPass();
  void prefixRestarting();
  void refreshAfterCut();

  window::WindowState& state_;
  std::int64_t received_ = 0;  // bytes of the running transfer so far
  bool answered_ = false;      // the running transfer's response headers are in
};

}  // namespace release
