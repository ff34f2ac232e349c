// Small helpers shared by the platform-layer tests: scripts written into a
// scratch folder and the process ids they leave behind.
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/read_file.h"

namespace sysutil_test {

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
  return static_cast<pid_t>(std::strtol(testsupport::readFile(file).c_str(), nullptr, 10));
}

}  // namespace sysutil_test
