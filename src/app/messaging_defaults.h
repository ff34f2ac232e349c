// The messaging module's default settings row: written once, when its table
// `doveriroverazi.configuracoes` exists and is empty. Never reports anything.
#pragma once

#include "window/window_state.h"

namespace app {

void applyMessagingDefaults(window::WindowState& state);

}  // namespace app
