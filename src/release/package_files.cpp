#include "release/package_files.h"

#include <filesystem>
#include <system_error>

namespace release {

bool PackageFiles::fileInWorkingFolder(const std::string& name) const {
  if (name.empty()) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(name), error);
}

}  // namespace release
