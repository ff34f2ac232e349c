// The updater's name as the operator sees it: the title of its message boxes,
// of the unattended mode's help and of the single-copy guard.
#pragma once

namespace window {

inline constexpr const char* kApplicationTitle = "Atualizador de Sistemas (ZOZ Solution)";

}  // namespace window
