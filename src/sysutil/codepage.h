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

// Reads the character that starts at `pos` and moves `pos` past it. At a byte that
// does not start a valid character (overlong form, surrogate, beyond U+10FFFF, cut
// short) it returns false and moves `pos` by that one byte, which then counts as a character.
bool readUtf8Char(std::string_view utf8, std::size_t& pos, char32_t& codePoint);

// The UTF-8 bytes of one code point (U+FFFD for a value that is not a character).
std::string utf8FromCodePoint(char32_t codePoint);

}  // namespace sysutil
