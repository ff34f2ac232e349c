#include "sysutil/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "sysutil/program_name.h"
#include "sysutil/text_helpers.h"

namespace sysutil {

namespace {

// A process as the walk of /proc sees it.
struct ProcessEntry {
  pid_t pid = 0;
  std::string executable;     // path of /proc/PID/exe, or comm when that cannot be read
  std::string firstArgument;  // argv[0]: under Wine it holds the Windows path of the program
};

constexpr unsigned long kKernelThreadFlag = 0x00200000;  // PF_KTHREAD

// A process may end while its files are read: that reads as an empty file, never as an error.
std::string readWholeFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string content;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      content.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      if (got < 0) content.clear();
      break;
    }
  }
  ::close(fd);
  return content;
}

std::optional<pid_t> pidOfEntry(const std::string& name) {
  if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
}

// A zombie has ended and only waits for its parent to reap it; kernel threads are no programs.
// Neither counts as a running program. Reading fails when the process has just gone.
bool isLiveUserProcess(const std::filesystem::path& processFolder, std::string& comm) {
  const std::string stat = readWholeFile(processFolder / "stat");
  const std::size_t open = stat.find('(');
  const std::size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open || close + 2 >= stat.size()) return false;
  comm = stat.substr(open + 1, close - open - 1);
  const char state = stat[close + 2];
  if (state == 'Z' || state == 'X' || state == 'x') return false;
  // Fields after the state: ppid pgrp session tty_nr tpgid flags.
  const char* cursor = stat.c_str() + close + 3;
  char* end = nullptr;
  for (int field = 0; field < 5; ++field) {
    std::strtol(cursor, &end, 10);
    if (end == cursor) return false;
    cursor = end;
  }
  const unsigned long flags = std::strtoul(cursor, &end, 10);
  return end != cursor && (flags & kKernelThreadFlag) == 0;
}

std::vector<ProcessEntry> runningProcesses() {
  std::vector<ProcessEntry> processes;
  std::error_code error;
  std::filesystem::directory_iterator it("/proc", error);
  if (error) return processes;
  for (const auto& entry : it) {
    const auto pid = pidOfEntry(entry.path().filename().string());
    if (!pid) continue;
    std::string comm;
    if (!isLiveUserProcess(entry.path(), comm)) continue;
    ProcessEntry process;
    process.pid = *pid;
    std::error_code linkError;
    process.executable = std::filesystem::read_symlink(entry.path() / "exe", linkError).string();
    if (linkError) {
      process.executable = comm;
    } else {
      // A program whose file was replaced or removed while it runs.
      constexpr std::string_view deleted = " (deleted)";
      if (process.executable.ends_with(deleted)) process.executable.resize(process.executable.size() - deleted.size());
    }
    const std::string commandLine = readWholeFile(entry.path() / "cmdline");
    process.firstArgument = commandLine.substr(0, commandLine.find('\0'));
    processes.push_back(std::move(process));
  }
  std::sort(processes.begin(), processes.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
  return processes;
}

bool nameMatches(std::string_view name, std::string_view wanted) {
  return !name.empty() && (sameProgramName(fileNamePart(name), wanted) || sameProgramName(name, wanted));
}

bool isProgram(const ProcessEntry& process, std::string_view wanted) {
  return !wanted.empty() && (nameMatches(process.executable, wanted) || nameMatches(process.firstArgument, wanted));
}

}  // namespace

bool VerificaAppAberto(std::string_view Executavel) {
  bool found = false;
  for (const ProcessEntry& process : runningProcesses()) {
    if (isProgram(process, Executavel)) found = true;
  }
  return found;
}

int terminateProcesses(std::string_view exeFileName, const std::function<void()>& onEachMatch) {
  int result = 0;
  for (const ProcessEntry& process : runningProcesses()) {
    if (!isProgram(process, exeFileName)) continue;
    result = ::kill(process.pid, SIGKILL) == 0 ? 1 : 0;
    if (onEachMatch) onEachMatch();
  }
  return result;
}

}  // namespace sysutil
