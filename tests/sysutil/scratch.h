// Small helpers shared by the platform-layer tests: a scratch folder, scripts
// written into it, and a look at whether a process still runs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

namespace sysutil_test {

// A fresh folder under the temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "updater-sysutil-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeExecutable(const std::filesystem::path& file, const std::string& text) {
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::filesystem::permissions(file, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec);
}

// The process id written in a file by a script ("echo $$ > file"); 0 when there is none.
inline pid_t readPid(const std::filesystem::path& file) {
  return static_cast<pid_t>(std::strtol(readText(file).c_str(), nullptr, 10));
}

// True while the process exists and has not ended; an ended process nobody has reaped
// yet (a zombie) does not run any more.
inline bool isRunning(pid_t pid) {
  if (pid <= 0) return false;
  const std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return false;
  const char state = stat[close + 2];
  return state != 'Z' && state != 'X' && state != 'x';
}

// A signal to a process that is not our child takes effect a moment later: true once
// the process has ended, false when it still runs after a generous while.
inline bool endsSoon(pid_t pid) {
  for (int i = 0; i < 1000 && isRunning(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !isRunning(pid);
}

}  // namespace sysutil_test
