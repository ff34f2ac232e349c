// The state of a package transfer's passes that the transfer shares with its
// watchdog: the pass under way, the watchdog's start and limit, its tick, and
// the operator's stop request.
#pragma once

#include <cstdint>

#include "window/timers.h"

namespace window {

class WindowState;

struct TransferPasses {
  int& ContadorGet;
  int& InicioDownload;
  int& LimiteTempoDownload;
  Timer& TimerDownload;
  const std::uint8_t& vCancelar;  // 1 = the operator asked the run to stop
};

TransferPasses transferPasses(WindowState& state);

}  // namespace window
