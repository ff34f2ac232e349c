#include "console/stop_signals.h"

#include <signal.h>

#include <csignal>

namespace console {
namespace {

volatile std::sig_atomic_t gSignalled = 0;
volatile std::sig_atomic_t gTaken = 0;

extern "C" void onStopSignal(int signalNumber) {
  if (gSignalled != 0) {
    // The second one: the default action, once this handler has returned.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    return;
  }
  gSignalled = 1;
}

}  // namespace

void installStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  // Waits for child processes and sockets go on after the handler.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

bool takeStopSignal() {
  if (gSignalled == 0 || gTaken != 0) return false;
  gTaken = 1;
  return true;
}

}  // namespace console
