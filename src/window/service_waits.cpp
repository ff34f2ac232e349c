#include "window/service_waits.h"

#include <utility>

#include "window/window_state.h"

namespace window {

HeldInput heldInput(WindowState& state) {
  return {[&state] { state.whileInputHeld(); }, [&state] { state.endInputHold(); }};
}

ServiceWaits::ServiceWaits(View& view, const InstallationSettings& settings, HeldInput input)
    : input_(std::move(input)), hourglass_(view), settings_(serviceSettings(settings)) {
  settings_.whileWaiting = input_.whileInputHeld;
}

}  // namespace window
