#include "sysutil/detached_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace sysutil {

namespace {

// Between fork and exec only async-signal-safe calls may be made.
void closeOurFilesOnExec(int highestFile) {
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  for (int file = 3; file <= highestFile; ++file) ::fcntl(file, F_SETFD, FD_CLOEXEC);
}

void resetSignals() {
  // Ignored signals stay ignored across exec; the program must find them as a fresh one would.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &standard, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void becomeProgram(char* const argv[], int nullDevice, int reportFile, int highestFile) {
  ::dup2(nullDevice, STDIN_FILENO);
  ::dup2(nullDevice, STDOUT_FILENO);
  ::dup2(nullDevice, STDERR_FILENO);
  closeOurFilesOnExec(highestFile);
  resetSignals();
  ::execv(argv[0], argv);
  const int error = errno;
  [[maybe_unused]] const ssize_t written = ::write(reportFile, &error, sizeof error);
  ::_exit(127);
}

int highestFileNumber() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 65536) {
    return 65535;
  }
  return static_cast<int>(limit.rlim_cur) - 1;
}

}  // namespace

bool startDetached(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments.front().empty()) return false;
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int highestFile = highestFileNumber();

  // The program reports a failed exec through this pipe; a successful exec closes it empty.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  const int nullDevice = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nullDevice < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }

  // The go-between starts the program and ends at once, so the program is handed to the
  // system's reaper instead of staying our child.
  const pid_t goBetween = ::fork();
  if (goBetween == 0) {
    ::close(report[0]);
    ::setsid();
    const pid_t program = ::fork();
    if (program == 0) becomeProgram(argv.data(), nullDevice, report[1], highestFile);
    ::_exit(program < 0 ? 1 : 0);
  }
  ::close(nullDevice);
  ::close(report[1]);
  if (goBetween < 0) {
    ::close(report[0]);
    return false;
  }

  int status = 0;
  while (::waitpid(goBetween, &status, 0) == -1 && errno == EINTR) {
  }
  int execError = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &execError, sizeof execError);
  } while (got == -1 && errno == EINTR);
  ::close(report[0]);
  const bool goBetweenStartedIt = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return goBetweenStartedIt && got == 0;
}

}  // namespace sysutil
