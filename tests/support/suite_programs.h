// The suite's programs as real processes for the tests: a harmless program
// copied under a suite name ("Dravon.exe", ...) into a temporary installation
// and started from there, so that finding, ending and reopening them by name
// works as it does on a customer's machine.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_installation.h"

namespace testsupport {

class SuitePrograms {
 public:
  explicit SuitePrograms(const TempInstallation& installation) : installation_(installation) {}
  // Ends every process started here and every process still running a program of the installation.
  ~SuitePrograms();
  SuitePrograms(const SuitePrograms&) = delete;
  SuitePrograms& operator=(const SuitePrograms&) = delete;

  // "C:\VOZUzavevoz\Quelix\" + the file name.
  static std::string installed(std::string_view fileName);

  // Puts the stand-in program at the Windows path, creating its folders. Returns its host path.
  std::filesystem::path install(std::string_view windowsPath);
  // Installs the program when missing and starts it (argv[0] is its host path). Returns its pid.
  pid_t start(std::string_view windowsPath, const std::vector<std::string>& arguments = {});

  // The live processes whose program is the installation's file at the Windows path.
  std::vector<pid_t> runningFrom(std::string_view windowsPath) const;
  // The live processes of any program inside the installation.
  std::vector<pid_t> runningFromInstallation() const;

 private:
  const TempInstallation& installation_;
  std::vector<pid_t> started_;
};

// True while the process exists and has not ended (a zombie has ended).
bool isRunning(pid_t pid);
// Waits a generous while for a process that was told to end; true once it has.
bool endsSoon(pid_t pid);
// The arguments the process was started with, the program's own name first.
std::vector<std::string> commandLineOf(pid_t pid);
// The process that the system counts as its parent; 0 when it is gone.
pid_t parentOf(pid_t pid);

}  // namespace testsupport
