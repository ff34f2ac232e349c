// The kinds of bytes of a script and its line ends, as the scanner and the
// client commands read them.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace db::splitter {

constexpr std::size_t npos = std::string_view::npos;

constexpr bool isWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c >= 0x80;
}

constexpr bool isSpaceByte(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Where the line holding `from` ends: its '\n', or the end of the script.
inline std::size_t endOfLine(std::string_view script, std::size_t from) {
  if (from >= script.size()) return script.size();
  const void* nl = std::memchr(script.data() + from, '\n', script.size() - from);
  return nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - script.data()) : script.size();
}

inline std::string_view trimRight(std::string_view text) {
  while (!text.empty() && isSpaceByte(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace db::splitter
