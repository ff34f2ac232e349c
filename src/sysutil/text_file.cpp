#include "sysutil/text_file.h"

#include "sysutil/codepage.h"
#include "sysutil/file_bytes.h"

namespace sysutil {

namespace {

// A file saved by Notepad as "Unicode" or "UTF-8" starts with a byte order mark;
// the suite's own programs read those as text, so the updater does too.
std::string decodeWithByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return decodeFileText(bytes.substr(3));
  const bool littleEndian = bytes.starts_with("\xFF\xFE");
  if (littleEndian || bytes.starts_with("\xFE\xFF")) {
    std::string text;
    for (std::size_t i = 2; i + 1 < bytes.size();) {
      const auto unitAt = [&](std::size_t at) {
        const unsigned first = static_cast<unsigned char>(bytes[at]);
        const unsigned second = static_cast<unsigned char>(bytes[at + 1]);
        return littleEndian ? (second << 8 | first) : (first << 8 | second);
      };
      char32_t unit = unitAt(i);
      i += 2;
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < bytes.size()) {
        const char32_t low = unitAt(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
      text += utf8FromCodePoint(unit);
    }
    return text;
  }
  return decodeFileText(bytes);
}

}  // namespace

void writeTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += utf8ToCp1252(line);
    bytes += "\r\n";
  }
  writeFileBytes(file, bytes);
}

std::vector<std::string> readTextLines(const std::filesystem::path& file) {
  const std::string text = readText(file);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::string readText(const std::filesystem::path& file) { return decodeWithByteOrderMark(readFileBytes(file)); }

}  // namespace sysutil
