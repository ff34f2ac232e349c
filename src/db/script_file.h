// Reads a script file as the runner takes it: UTF-8 when the file is valid
// UTF-8 (a UTF-8 byte order mark dropped), else Windows-1252; a file with a
// UTF-16 byte order mark as UTF-16. The same text as sysutil::readText gives,
// read fast enough for scripts of many megabytes: the common case (UTF-8, most
// of it ASCII) is checked eight bytes at a time and not copied again.
#pragma once

#include <filesystem>
#include <string>

namespace db {

// Throws std::system_error when the file cannot be read.
std::string readScriptFile(const std::filesystem::path& file);

}  // namespace db
