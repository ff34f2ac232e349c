// Why Windows would refuse to delete or overwrite a file, in the operator's
// words: the program holding it, its read-only state or a folder that forbids
// the change. Asked only after an operation failed, so the walk through every
// process it may take costs nothing on the way that succeeds.
#pragma once

#include <string>
#include <string_view>

#include "sysutil/files.h"

namespace sysutil {

// The reason in Portuguese, e.g. "arquivo em uso por VIVOve.exe (processo 4242)",
// "somente leitura", "sem permissão" (refusal_texts.h); for a folder, the first file inside that
// stops it, with its own reason. Empty when no reason can be told.
std::string refusalReason(const Files& files, std::string_view path);

}  // namespace sysutil
