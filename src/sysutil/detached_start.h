// Starting a program on its own, as the Windows shell's "open" does: the caller
// does not wait for it, and its end never leaves a zombie behind in our process.
#pragma once

#include <string>
#include <vector>

namespace sysutil {

// Starts `arguments` (the first is the program's host path: no PATH search, no shell) in a
// session of its own, standard input and output on /dev/null, none of our other files
// open, our environment and current folder, and returns without waiting for it. The
// program is not our child, so nobody here has to reap it. False when it could not be
// started (missing, not executable, no resources).
[[nodiscard]] bool startDetached(const std::vector<std::string>& arguments);

}  // namespace sysutil
