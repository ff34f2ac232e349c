// Where the journal may be saved: never over one of the updater's own files or
// into one of its folders. The save dialog lists them beside the export's
// folder ("terminal.txt", "servidor.txt", ...), and a slip of the mouse must
// not cost the installation one of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sysutil/files.h"

namespace app {

// The updater's own file or folder (in Windows form) that the chosen file is
// or lies inside, links and hard links followed; nothing when it may be written.
// `chosen` is the file as the dialog gives it, a path of this machine.
std::optional<std::string> updaterPlaceChosen(const sysutil::Files& files, std::string_view updaterProgram,
                                              const std::string& chosen);

}  // namespace app
