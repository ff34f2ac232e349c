#include "support/child_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace testsupport {
SpawnVectors::SpawnVectors(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment)
    : arguments_(arguments) {
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    if (!environment.count(text.substr(0, text.find('=')))) entries_.push_back(text);
  }
  for (const auto& [name, value] : environment) entries_.push_back(name + "=" + value);
  for (std::string& entry : entries_) envp_.push_back(entry.data());
  envp_.push_back(nullptr);
  for (std::string& argument : arguments_) argv_.push_back(argument.data());
  argv_.push_back(nullptr);
}

pid_t startProgram(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                   const std::filesystem::path& output, const std::filesystem::path& errors) {
  SpawnVectors vectors(arguments, environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, vectors.argv()[0], &actions, nullptr, vectors.argv(), vectors.envp());
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

int waitForExit(pid_t pid) {
  if (pid < 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int runAndWait(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
               const std::filesystem::path& output, const std::filesystem::path& errors) {
  const pid_t pid = startProgram(arguments, environment, output, errors);
  return pid < 0 ? -1 : waitForExit(pid);
}

}  // namespace testsupport
