#include "sysutil/command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace sysutil {

namespace {

std::string systemMessage(int error) { return std::strerror(error); }

std::string boundExceededMessage(const std::string& program, std::chrono::milliseconds bound) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(bound.count()) / 1000.0);
  return "The program " + program + " did not end within " + seconds + " s and was ended.";
}

// The spawn attributes and file actions, released on every way out.
class SpawnSetup {
 public:
  SpawnSetup(bool silent, int errorPipe, int outputPipe) {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
    // Its own process group, so a bound that runs out ends what it started too.
    const short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    posix_spawnattr_setpgroup(&attributes_, 0);
    // Our blocked and ignored signals are no business of the program we start.
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes_, &signals);
    sigfillset(&signals);
    sigdelset(&signals, SIGKILL);
    sigdelset(&signals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes_, &signals);
    posix_spawnattr_setflags(&attributes_, flags);
    if (silent) {
      posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      if (errorPipe < 0) posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (errorPipe >= 0) posix_spawn_file_actions_adddup2(&actions_, errorPipe, STDERR_FILENO);
    if (outputPipe >= 0) posix_spawn_file_actions_adddup2(&actions_, outputPipe, STDOUT_FILENO);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

int exitStatusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

pid_t startProgram(const std::vector<std::string>& arguments, bool silent, int errorPipe, int outputPipe) {
  if (arguments.empty() || arguments.front().empty()) throw CommandError(systemMessage(ENOENT), ENOENT);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const SpawnSetup setup(silent, errorPipe, outputPipe);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv.front(), setup.actions(), setup.attributes(), argv.data(), environ);
  if (error != 0) throw CommandError(systemMessage(error), error);
  return pid;
}

void endProcessGroup(pid_t pid) {
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
}

// The read end of the pipe that takes a program's standard error or output, drained while
// it runs so that a talkative program never blocks on a full pipe.
class OutputCollector {
 public:
  OutputCollector(std::string* output, std::size_t kept) : output_(output), kept_(kept) {
    if (!output_) return;
    output_->clear();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw CommandError(systemMessage(errno), errno);
    read_ = ends[0];
    write_ = ends[1];
    ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) | O_NONBLOCK);
  }
  ~OutputCollector() {
    closeWriteEnd();
    if (read_ >= 0) ::close(read_);
  }
  OutputCollector(const OutputCollector&) = delete;
  OutputCollector& operator=(const OutputCollector&) = delete;

  int writeEnd() const { return write_; }
  // Ours is closed once the program has it, so the end of its output is seen.
  void closeWriteEnd() {
    if (write_ >= 0) ::close(write_);
    write_ = -1;
  }
  void drain() {
    if (read_ < 0) return;
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(read_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;
      const std::size_t room = kept_ - std::min(kept_, output_->size());
      if (static_cast<std::size_t>(got) > room) complete_ = false;
      output_->append(buffer, std::min(room, static_cast<std::size_t>(got)));
    }
  }

  bool complete() const { return complete_; }

 private:
  std::string* output_;
  std::size_t kept_;
  bool complete_ = true;
  int read_ = -1;
  int write_ = -1;
};

}  // namespace

int runProgram(const std::vector<std::string>& arguments, const ProgramRun& run) {
  OutputCollector errors(run.errorOutput, 64 * 1024);
  OutputCollector output(run.standardOutput, 64 * 1024 * 1024);
  const pid_t pid = startProgram(arguments, run.silent, errors.writeEnd(), output.writeEnd());
  errors.closeWriteEnd();
  output.closeWriteEnd();
  const auto deadline = std::chrono::steady_clock::now() + run.bound;
  const auto pollInterval = std::max(run.pollInterval, std::chrono::milliseconds(1));
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    errors.drain();
    output.drain();
    if (run.outputComplete) *run.outputComplete = output.complete();
    if (ended == pid) return exitStatusOf(status);
    if (ended == -1 && errno != EINTR) return -1;  // reaped elsewhere: nothing left to wait for
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      endProcessGroup(pid);
      throw CommandError(boundExceededMessage(arguments.front(), run.bound), 0);
    }
    if (run.processMessages) run.processMessages();
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pollInterval, deadline - now));
  }
}

bool programAvailable(std::string_view program) {
  if (program.empty()) return false;
  const auto executableFile = [](const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
  };
  if (program.find('/') != std::string_view::npos) return executableFile(std::filesystem::path(program));
  const char* path = std::getenv("PATH");
  const std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string_view::npos) end = folders.size();
    const std::string_view folder = folders.substr(start, end - start);
    if (executableFile(std::filesystem::path(folder.empty() ? "." : folder) / program)) return true;
    start = end + 1;
  }
  return false;
}

void ExecutarComand(const std::vector<std::string>& arguments, const ProcessMessages& processMessages,
                    std::chrono::milliseconds bound) {
  ProgramRun run;
  run.processMessages = processMessages;
  run.bound = bound;
  static_cast<void>(runProgram(arguments, run));  // no caller asks for the exit code
}

void ExecutarComand(std::string_view aCommando, const ProcessMessages& processMessages,
                    std::chrono::milliseconds bound) {
  ExecutarComand(splitWindowsCommandLine(trimCommandLine(aCommando)), processMessages, bound);
}

}  // namespace sysutil
