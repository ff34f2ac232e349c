// Which terminal this is: the one named "Servidor" holds the suite's database
// and runs its scripts; every other name is a client terminal.
#pragma once

#include "window/fields.h"

namespace window {

inline constexpr const char* kServerTerminal = "Servidor";

// Compared exactly as `terminal.txt` was read: no trimming, no case folding.
inline bool isServerTerminal(const Fields& fields) { return fields.NomeTerminal == kServerTerminal; }

}  // namespace window
