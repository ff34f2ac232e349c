#include "sysutil/codepage.h"

namespace sysutil {

bool readUtf8Char(std::string_view utf8, std::size_t& pos, char32_t& codePoint) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned lead = byteAt(pos);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    ++pos;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    ++pos;
    return false;
  }
  if (utf8.size() - pos < length) {
    ++pos;
    return false;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned next = byteAt(pos + i);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return false;
    }
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return false;
  }
  codePoint = value;
  pos += length;
  return true;
}

std::string utf8FromCodePoint(char32_t codePoint) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
  std::string bytes;
  const auto add = [&](unsigned value) { bytes += static_cast<char>(value); };
  if (codePoint < 0x80) {
    add(codePoint);
  } else if (codePoint < 0x800) {
    add(0xC0 | (codePoint >> 6));
    add(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    add(0xE0 | (codePoint >> 12));
    add(0x80 | ((codePoint >> 6) & 0x3F));
    add(0x80 | (codePoint & 0x3F));
  } else {
    add(0xF0 | (codePoint >> 18));
    add(0x80 | ((codePoint >> 12) & 0x3F));
    add(0x80 | ((codePoint >> 6) & 0x3F));
    add(0x80 | (codePoint & 0x3F));
  }
  return bytes;
}

bool isValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  char32_t codePoint = 0;
  while (pos < bytes.size()) {
    if (!readUtf8Char(bytes, pos, codePoint)) return false;
  }
  return true;
}

std::string decodeFileText(std::string_view bytes) {
  if (isValidUtf8(bytes)) return std::string(bytes);
  return cp1252ToUtf8(bytes);
}

std::size_t utf8Length(std::string_view utf8) {
  std::size_t count = 0;
  std::size_t pos = 0;
  char32_t codePoint = 0;
  while (pos < utf8.size()) {
    readUtf8Char(utf8, pos, codePoint);
    ++count;
  }
  return count;
}

std::string utf8Left(std::string_view utf8, std::size_t maxChars) {
  std::size_t pos = 0;
  char32_t codePoint = 0;
  for (std::size_t count = 0; count < maxChars && pos < utf8.size(); ++count) {
    readUtf8Char(utf8, pos, codePoint);
  }
  return std::string(utf8.substr(0, pos));
}

}  // namespace sysutil
