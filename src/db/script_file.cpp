#include "db/script_file.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

#include "sysutil/codepage.h"
#include "sysutil/file_bytes.h"
#include "sysutil/text_file.h"

namespace db {
namespace {

bool asciiWord(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  return (word & 0x8080808080808080ull) == 0;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF,
// no sequence cut short.
bool isUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n && asciiWord(reinterpret_cast<const char*>(p + i))) {
      i += 8;
      continue;
    }
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > n || p[i + 1] < low || p[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    i += length;
  }
  return true;
}

// The UTF-8 of each byte from 0x80 on, taken from the program's own code page table.
struct HighBytes {
  std::array<std::string, 128> utf8;
  HighBytes() {
    for (unsigned b = 0x80; b <= 0xFF; ++b) utf8[b - 0x80] = sysutil::cp1252ToUtf8(std::string(1, static_cast<char>(b)));
  }
};

std::string fromWindows1252(std::string_view bytes) {
  static const HighBytes table;
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 8);
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t run = i;
    while (run + 8 <= bytes.size() && asciiWord(bytes.data() + run)) run += 8;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
    text.append(bytes.data() + i, run - i);
    if (run < bytes.size()) text += table.utf8[static_cast<unsigned char>(bytes[run]) - 0x80];
    i = run + 1;
  }
  return text;
}

}  // namespace

std::string readScriptFile(const std::filesystem::path& file) {
  std::string bytes = sysutil::readFileBytes(file);
  const std::string_view view(bytes);
  if (view.starts_with("\xFF\xFE") || view.starts_with("\xFE\xFF")) return sysutil::readText(file);
  const std::size_t mark = view.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  if (isUtf8(view.substr(mark))) {
    if (mark) bytes.erase(0, mark);
    return bytes;
  }
  return fromWindows1252(view.substr(mark));
}

}  // namespace db
