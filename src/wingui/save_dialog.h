// The save-file dialog `SaveTextFileDialog1` on Windows: the system's own,
// starting in the installation folder, adding the default extension to a
// name typed without one.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace wingui {

// `startFolder` is a Windows path; the chosen file's Windows path, or nothing when cancelled.
std::optional<std::string> chooseSaveFile(HWND owner, const std::string& title, const std::string& defaultExtension,
                                          const std::string& startFolder);

}  // namespace wingui
