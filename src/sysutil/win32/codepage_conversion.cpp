#include "sysutil/codepage.h"

#include "sysutil/win32/win32_support.h"

namespace sysutil {

// The system's own conversions between UTF-16 and the ANSI code page (Windows-1252 on
// the machines the suite runs on); what the code page cannot hold becomes its default
// character '?'.
std::string utf8ToCp1252(std::string_view utf8) {
  const std::wstring text = win32::wide(utf8);
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, result.data(), length, nullptr, nullptr);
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
