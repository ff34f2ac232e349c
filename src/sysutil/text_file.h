// Plain-text files of the installation: written in Windows-1252 with CR LF
// after every line (the last one included), read back as UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sysutil {

// Creates or replaces the file. Throws std::system_error when it cannot be written.
void writeTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines);

// The file's lines (split at CR LF, LF or CR), decoded to UTF-8. A line end after the
// last line adds no empty line. A byte order mark (UTF-8, UTF-16) is honoured and dropped.
// Throws std::system_error when it cannot be read.
std::vector<std::string> readTextLines(const std::filesystem::path& file);

// The whole file decoded to UTF-8, line ends unchanged.
std::string readText(const std::filesystem::path& file);

}  // namespace sysutil
