// The progress display, the operator's stop and restart, and the watchdog that
// cuts a transfer pass too slow to finish, so that the caller tries again.
#pragma once

#include <cstdint>

#include "net/http_client.h"
#include "window/run_window.h"
#include "window/timers.h"

namespace window {
class WindowState;
}

namespace release {

// What the watch touches: the run's window (the progress bar, the status line,
// the stop flag and the watchdog's fields, the stop question and notice), the
// HTTP client whose pass it cuts, and the watchdog's one-second timer.
struct TransferWatchContext {
  window::RunWindow runWindow;
  net::HttpClient& IdHTTP1;
  window::Timer& TimerDownload;
};

TransferWatchContext transferWatchContext(window::WindowState& state);

class TransferWatch {
 public:
  explicit TransferWatch(const TransferWatchContext& context) : context_(context) {}
  // Holds references into its own members: never copied.
  TransferWatch(const TransferWatch&) = delete;
  TransferWatch& operator=(const TransferWatch&) = delete;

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

  TransferWatchContext context_;
  const window::RunWindow& run_{context_.runWindow};
  const window::StepContext& step_{run_.step};
  std::int64_t received_ = 0;  // bytes of the running transfer so far
  bool answered_ = false;      // the running transfer's response headers are in
};

}  // namespace release
