#include "support/suite_programs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

// A process that ends while its /proc files are read makes the read fail (ESRCH); the
// stream library would throw, plain reads just give what there was.
std::string readWholeFile(const std::filesystem::path& file) {
  std::string text;
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(descriptor);
  return text;
}

// The fields after "pid (comm) ": state first, then the parent.
std::string statAfterName(pid_t pid) {
  const std::string stat = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return {};
  return stat.substr(close + 2);
}

std::vector<pid_t> liveProcessesWhere(const std::function<bool(const std::filesystem::path&)>& programMatches) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
    std::error_code linkError;
    const auto program = std::filesystem::read_symlink(entry.path() / "exe", linkError);
    if (linkError || !programMatches(program) || !isRunning(pid)) continue;
    found.push_back(pid);
  }
  return found;
}

}  // namespace

SuitePrograms::~SuitePrograms() {
  for (const pid_t pid : started_) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  // Programs the updater reopened are not our children; the system reaps them.
  for (const pid_t pid : runningFromInstallation()) ::kill(pid, SIGKILL);
  for (const pid_t pid : runningFromInstallation()) endsSoon(pid);
}

std::string SuitePrograms::installed(std::string_view fileName) {
  return "C:\\VOZUzavevoz\\Quelix\\" + std::string(fileName);
}

std::filesystem::path SuitePrograms::install(std::string_view windowsPath) {
  const auto program = installation_.hostPath(windowsPath);
  std::filesystem::create_directories(program.parent_path());
  std::filesystem::copy_file(UPDATER_SUITE_PROGRAM_STUB, program, std::filesystem::copy_options::overwrite_existing);
  return program;
}

pid_t SuitePrograms::start(std::string_view windowsPath, const std::vector<std::string>& arguments) {
  auto program = installation_.hostPath(windowsPath);
  if (!std::filesystem::exists(program)) program = install(windowsPath);
  std::vector<std::string> texts{program.string()};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + program.string());
  }
  started_.push_back(pid);
  return pid;
}

std::vector<pid_t> SuitePrograms::runningFrom(std::string_view windowsPath) const {
  std::error_code error;
  const auto wanted = std::filesystem::canonical(installation_.hostPath(windowsPath), error);
  if (error) return {};
  return liveProcessesWhere([&](const std::filesystem::path& program) { return program == wanted; });
}

std::vector<pid_t> SuitePrograms::runningFromInstallation() const {
  std::error_code error;
  const std::string root = std::filesystem::canonical(installation_.root(), error).string() + "/";
  if (error) return {};
  return liveProcessesWhere([&](const std::filesystem::path& program) { return program.string().starts_with(root); });
}

bool isRunning(pid_t pid) {
  if (pid <= 0) return false;
  const std::string fields = statAfterName(pid);
  return !fields.empty() && fields[0] != 'Z' && fields[0] != 'X' && fields[0] != 'x';
}

bool endsSoon(pid_t pid) {
  for (int i = 0; i < 1000 && isRunning(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !isRunning(pid);
}

std::vector<std::string> commandLineOf(pid_t pid) {
  const std::string text = readWholeFile("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\0', start);
    arguments.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

pid_t parentOf(pid_t pid) {
  const std::string fields = statAfterName(pid);
  if (fields.size() < 3) return 0;
  return static_cast<pid_t>(std::strtol(fields.c_str() + 2, nullptr, 10));
}

}  // namespace testsupport
