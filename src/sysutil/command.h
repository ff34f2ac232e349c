// Running a program and waiting for it while the window stays alive: the
// archiver command lines of an update run go through here.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sysutil/message_pump.h"

namespace sysutil {

// The wait for a command ends here at the latest; the archiver's setting defaults to it.
inline constexpr std::chrono::milliseconds kDefaultCommandBound = std::chrono::minutes(30);

// A program that could not be started (the message is the system's text, e.g.
// "No such file or directory") or that outlived its bound and was ended.
class CommandError : public std::runtime_error {
 public:
  CommandError(const std::string& message, int systemError);
  // The errno of a failed start; 0 when the program outlived its bound.
  int systemError() const { return systemError_; }

 private:
  int systemError_;
};

// How a program is run and awaited.
struct ProgramRun {
  ProcessMessages processMessages;  // called between polls; may be empty
  std::chrono::milliseconds bound = kDefaultCommandBound;
  std::chrono::milliseconds pollInterval{10};
  bool silent = false;  // standard input, output and error on /dev/null instead of ours
  // When set, the program's standard error is collected here (its first 64 KiB)
  // instead of going to ours or to /dev/null.
  std::string* errorOutput = nullptr;
  // The same for standard output, kept whole up to 64 MiB; `outputComplete` says
  // whether it all fit.
  std::string* standardOutput = nullptr;
  bool* outputComplete = nullptr;
};

// Starts `arguments` (the program is looked up on PATH when it has no '/'), no shell,
// our environment and current folder, in a process group of its own, and waits for it.
// Returns its exit code, or 128 + the signal that ended it. Throws CommandError when it
// cannot be started, or when it outlives the bound (its process group is killed first).
[[nodiscard]] int runProgram(const std::vector<std::string>& arguments, const ProgramRun& run);

// True when `program` can be started as runProgram would: a path with a '/' that is an
// executable file, or a name found as one in a folder of PATH.
[[nodiscard]] bool programAvailable(std::string_view program);

// Runs a program and waits for it, polling every 10 ms and letting the window
// process its messages meanwhile. The exit code is not looked at.
void ExecutarComand(const std::vector<std::string>& arguments, const ProcessMessages& processMessages,
                    std::chrono::milliseconds bound = kDefaultCommandBound);

// The same for a whole command line in Windows form: blanks trimmed, split by the Windows rules.
void ExecutarComand(std::string_view aCommando, const ProcessMessages& processMessages,
                    std::chrono::milliseconds bound = kDefaultCommandBound);

// Splits a command line as CommandLineToArgvW does: the program name ends at the next quote
// (when it starts with one) or blank; in the arguments, 2n backslashes before a quote give n and
// the quote opens or closes a quoted part, 2n+1 give n and a literal quote, other backslashes
// are literal, and "" inside a quoted part gives a literal quote and closes the part.
std::vector<std::string> splitWindowsCommandLine(std::string_view commandLine);

// The command line without leading and trailing blanks and control characters.
std::string_view trimCommandLine(std::string_view text);

}  // namespace sysutil
