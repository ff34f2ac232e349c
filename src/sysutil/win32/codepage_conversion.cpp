#include "sysutil/codepage.h"

#include "sysutil/win32/win32_support.h"

namespace sysutil {

// The system's own conversions between UTF-16 and the ANSI code page (Windows-1252 on
// the machines the suite runs on); what the code page cannot hold becomes its default
// character '?', one per character. No "best fit": a letter the code page lacks is
// never turned into a similar one ("ł" is '?', not 'l').
std::string utf8ToCp1252(std::string_view utf8) {
  std::wstring text = win32::wide(utf8);
  if (text.empty()) return {};
  // A character beyond the 16-bit range (two UTF-16 units) is in no ANSI code page:
  // one '?' for it, not one per unit.
  std::wstring units;
  units.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool pair =
        text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    units += pair ? L'?' : text[i];
    if (pair) ++i;
  }
  const int size = static_cast<int>(units.size());
  constexpr DWORD flags = WC_NO_BEST_FIT_CHARS;
  const int length = ::WideCharToMultiByte(CP_ACP, flags, units.data(), size, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, flags, units.data(), size, result.data(), length, nullptr, nullptr);
  return result;
}

std::string cp1252ToUtf8(std::string_view cp1252) {
  if (cp1252.empty()) return {};
  const int size = static_cast<int>(cp1252.size());
  const int length = ::MultiByteToWideChar(CP_ACP, 0, cp1252.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, cp1252.data(), size, text.data(), length);
  return win32::narrow(text);
}

}  // namespace sysutil
