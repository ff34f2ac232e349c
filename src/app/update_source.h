// Which update source the window offers first: the installation drive the
// updater runs from, or the release server.
#pragma once

#include "window/window_state.h"

namespace app {

// Run once the installed version is known (`vStringUtils` holds its script name).
void preselectUpdateSource(window::WindowState& state);

}  // namespace app
