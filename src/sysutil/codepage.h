// Text is UTF-8 inside the program. Files the system writes are in the
// Windows ANSI code page (Windows-1252); texts read from files are UTF-8 when
// they are valid UTF-8, else Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace sysutil {

bool isValidUtf8(std::string_view bytes);

// Characters Windows-1252 cannot hold become its replacement character '?'.
std::string utf8ToCp1252(std::string_view utf8);
std::string cp1252ToUtf8(std::string_view cp1252);

// Bytes read from a file, as UTF-8: unchanged when valid UTF-8, else taken as Windows-1252.
std::string decodeFileText(std::string_view bytes);

// Number of characters (code points) of a UTF-8 text.
std::size_t utf8Length(std::string_view utf8);
// The first `maxChars` characters of a UTF-8 text (cut by characters, never inside one).
std::string utf8Left(std::string_view utf8, std::size_t maxChars);

}  // namespace sysutil
