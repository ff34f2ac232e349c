#include "console/stop_signals.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

#include <csignal>

namespace console {
namespace {

volatile std::sig_atomic_t gSignalled = 0;
volatile std::sig_atomic_t gTaken = 0;

#ifdef _WIN32
// Ctrl+C, Ctrl+Break and the console window's closing: the first is the stop request;
// a second goes on to the system's own handler, which ends the program.
BOOL WINAPI onConsoleControl(DWORD) {
  if (gSignalled != 0) return FALSE;
  gSignalled = 1;
  return TRUE;
}
#else
extern "C" void onStopSignal(int signalNumber) {
  if (gSignalled != 0) {
    // The second one: the default action, once this handler has returned.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    return;
  }
  gSignalled = 1;
}
#endif

}  // namespace

void installStopSignals() {
#ifdef _WIN32
  ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  // Waits for child processes and sockets go on after the handler.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
#endif
}

bool takeStopSignal() {
  if (gSignalled == 0 || gTaken != 0) return false;
  gTaken = 1;
  return true;
}

}  // namespace console
