// Programs started by a test as children of their own (the updater itself, a
// script, a tracer), with their standard output and error in files.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The argument and environment vectors of a program started with extra
// environment entries (which replace the test's own of the same name).
class SpawnVectors {
 public:
  SpawnVectors(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment);
  char* const* argv() const { return argv_.data(); }
  char* const* envp() const { return envp_.data(); }

 private:
  std::vector<std::string> arguments_;
  std::vector<std::string> entries_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// Starts a program from an argument vector (the first is its path), standard
// input from /dev/null, standard output and error into files, with extra
// environment entries (which replace the test's own of the same name). Its
// process id, or -1.
pid_t startProgram(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                   const std::filesystem::path& output, const std::filesystem::path& errors);

// The exit code of a started program; 128 plus the signal that ended it.
int waitForExit(pid_t pid);

// Starts a program as startProgram does, waits for it and returns its exit code.
int runAndWait(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
               const std::filesystem::path& output, const std::filesystem::path& errors);

}  // namespace testsupport
