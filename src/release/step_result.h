// How a step of the update run ends: the run goes on, or it stops here (the
// step has already told the operator why).
#pragma once

#include "window/controls.h"

namespace release {

enum class [[nodiscard]] StepResult{GoOn, Stop};

// The run takes its release information from the release server; otherwise
// from the removable drive the updater was started from.
inline bool releaseServerSelected(const window::Controls& controls) { return controls.RbBuscaServidorZoz.checked; }

}  // namespace release
