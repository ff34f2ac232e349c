// A whole file's bytes, read or written in one go through the platform's own
// file calls.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sysutil {

// Throws std::system_error when the file cannot be read.
std::string readFileBytes(const std::filesystem::path& file);

// Creates or replaces the file. Throws std::system_error when it cannot be written.
void writeFileBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace sysutil
