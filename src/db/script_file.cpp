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

// Room left after the file's bytes, so that a Windows-1252 file whose few
// bytes from 0x80 on grow by a byte or two decodes in place, without a copy.
std::size_t decodingRoom(std::size_t size) { return size / 16 + 64; }

bool asciiWord(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  return (word & 0x8080808080808080ull) == 0;
}

bool asciiBlock(const unsigned char* at) {
  std::uint64_t a;
  std::uint64_t b;
  std::memcpy(&a, at, 8);
  std::memcpy(&b, at + 8, 8);
  return ((a | b) & 0x8080808080808080ull) == 0;
}

// How many times each byte from 0x80 on occurs in a text.
struct HighByteTally {
  std::array<std::size_t, 128> count{};

  void add(unsigned char c) { ++count[c - 0x80]; }
};

// Where a text stops being well-formed UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF, no sequence cut short), or its size.
// `firstHigh` is set to where the first byte from 0x80 on is (the size when
// there is none): the bytes before it are the same in either encoding; the
// bytes from 0x80 on before the place returned are added to `tally`.
std::size_t endOfUtf8(std::string_view text, std::size_t& firstHigh, HighByteTally& tally) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  firstHigh = n;
  bool highSeen = false;
  while (i < n) {
    if (i + 16 <= n && asciiBlock(p + i)) {
      i += 16;
      continue;
    }
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (!highSeen) {
      highSeen = true;
      firstHigh = i;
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
      return i;
    }
    if (i + length > n || p[i + 1] < low || p[i + 1] > high) return i;
    for (std::size_t k = 2; k < length; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return i;
    for (std::size_t k = 0; k < length; ++k) tally.add(p[i + k]);
    i += length;
  }
  return n;
}

// The UTF-8 of each byte from 0x80 on, taken from the program's own code page
// table; none is shorter than the byte it stands for.
struct HighBytes {
  std::array<std::string, 128> utf8;
  HighBytes() {
    for (unsigned b = 0x80; b <= 0xFF; ++b)
      utf8[b - 0x80] = sysutil::cp1252ToUtf8(std::string(1, static_cast<char>(b)));
  }
  const std::string& of(char byte) const { return utf8[static_cast<unsigned char>(byte) - 0x80]; }
  const std::string& of(unsigned byte) const { return utf8[byte - 0x80]; }
};

// Where the run of ASCII bytes that ends at `to` starts.
std::size_t asciiRunBefore(const char* p, std::size_t from, std::size_t to) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(p);
  while (to >= from + 16 && asciiBlock(bytes + to - 16)) to -= 16;
  while (to > from && bytes[to - 1] < 0x80) --to;
  return to;
}

// Decodes `text` from `from` on (all before it is ASCII) as Windows-1252;
// `tally` holds the bytes from 0x80 on before `checkedTo`.
// When the grown text fits the string's room it is decoded in place from the
// back, where each byte is read before its place is written over.
void decodeWindows1252(std::string& text, std::size_t from, std::size_t checkedTo, HighByteTally tally) {
  static const HighBytes table;
  const std::size_t n = text.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = checkedTo; i < n;) {
    if (i + 16 <= n && asciiBlock(bytes + i)) {
      i += 16;
    } else {
      if (bytes[i] >= 0x80) tally.add(bytes[i]);
      ++i;
    }
  }
  std::size_t decodedSize = n;
  for (unsigned b = 0x80; b <= 0xFF; ++b) decodedSize += tally.count[b - 0x80] * (table.of(b).size() - 1);
  if (decodedSize > text.capacity()) {
    std::string decoded;
    decoded.reserve(decodedSize);
    decoded.append(text, 0, from);
    std::size_t i = from;
    while (i < n) {
      std::size_t run = i;
      while (run + 8 <= n && asciiWord(text.data() + run)) run += 8;
      while (run < n && static_cast<unsigned char>(text[run]) < 0x80) ++run;
      decoded.append(text, i, run - i);
      if (run < n) decoded += table.of(text[run]);
      i = run + 1;
    }
    text = std::move(decoded);
    return;
  }
  text.resize(decodedSize);
  char* p = text.data();
  std::size_t in = n;
  std::size_t out = decodedSize;
  while (in > from) {
    const std::size_t run = asciiRunBefore(p, from, in);
    if (run != in && out != in) std::memmove(p + out - (in - run), p + run, in - run);
    out -= in - run;
    in = run;
    if (in == from) break;
    const std::string& utf8 = table.of(p[in - 1]);
    out -= utf8.size();
    std::memcpy(p + out, utf8.data(), utf8.size());
    --in;
  }
}

}  // namespace

std::string readScriptFile(const std::filesystem::path& file) {
  std::string bytes = sysutil::readFileBytes(file, decodingRoom);
  const std::string_view view(bytes);
  if (view.starts_with("\xFF\xFE") || view.starts_with("\xFE\xFF")) return sysutil::readText(file);
  const std::size_t mark = view.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::size_t firstHigh = 0;
  HighByteTally tally;
  const std::size_t utf8End = endOfUtf8(view.substr(mark), firstHigh, tally);
  if (mark) bytes.erase(0, mark);
  if (utf8End != bytes.size()) decodeWindows1252(bytes, firstHigh, utf8End, tally);
  return bytes;
}

}  // namespace db
