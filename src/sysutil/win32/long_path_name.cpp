#include "sysutil/long_path_name.h"

#include "sysutil/win32/win32_support.h"

namespace sysutil {
namespace {

// The long form of a path that exists; empty when it does not (or cannot be read).
std::wstring existingLongForm(const std::wstring& path) {
  const DWORD needed = ::GetLongPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::wstring longForm(needed, L'\0');
  const DWORD length = ::GetLongPathNameW(path.c_str(), longForm.data(), needed);
  if (length == 0 || length >= needed) return {};
  longForm.resize(length);
  return longForm;
}

}  // namespace

std::string longPathName(std::string_view windowsPath) {
  if (windowsPath.find('\0') != std::string_view::npos) return std::string(windowsPath);
  std::wstring existing = win32::wide(windowsPath);
  std::wstring missing;
  // Shortened one component at a time, from the end, down to the first one below the root ("C:\x").
  while (true) {
    const std::wstring longForm = existingLongForm(existing);
    if (!longForm.empty()) return win32::narrow(longForm + missing);
    const std::size_t separator = existing.find_last_of(L"\\/");
    if (separator == std::wstring::npos || separator <= 2) return std::string(windowsPath);
    missing.insert(0, existing, separator, std::wstring::npos);
    existing.resize(separator);
  }
}

}  // namespace sysutil
