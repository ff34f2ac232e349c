#include <exception>
#include <filesystem>
#include <system_error>

#include "sysutil/file_bytes.h"

namespace sysutil {

bool replaceFileWhole(const std::filesystem::path& file, std::string_view bytes) noexcept {
  try {
    auto written = file;
    written += ".novo";
    writeFileBytes(written, bytes);
    std::error_code error;
    std::filesystem::rename(written, file, error);
    return !error;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace sysutil
