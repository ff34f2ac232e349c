#include <exception>
#include <filesystem>
#include <system_error>

#include "sysutil/files.h"

namespace sysutil {

bool Files::entryExists(std::string_view path) const {
  try {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(hostPath(path), error));
  } catch (const std::exception&) {
    return false;
  }
}

// A link is removed by deleteTree (to a folder) or deleteFile (to anything else,
// or to nothing) before ForceDeleteFile, which follows links, is ever reached.
bool Files::removeEntry(std::string_view path) const {
  if (!entryExists(path)) return true;
  if (deleteTree(path) || deleteFile(path)) return true;
  if (fileExists(path) && ForceDeleteFile(path)) return true;
  return !entryExists(path);
}

}  // namespace sysutil
