// Finding and ending the suite's running programs by their file name, as the
// close phase of an update run does before it replaces them.
#pragma once

#include <functional>
#include <string_view>

namespace sysutil {

// True when at least one running process is the program `Executavel` (e.g. "Quelix.exe").
bool VerificaAppAberto(std::string_view Executavel);

// Ends every running process of the program `exeFileName` at once (SIGKILL, not awaited).
// `onEachMatch` is called once per matching process, whether ending it worked or not.
// Returns the result of the last terminate request: 1 succeeded, 0 failed or nothing matched.
int terminateProcesses(std::string_view exeFileName, const std::function<void()>& onEachMatch);

}  // namespace sysutil
