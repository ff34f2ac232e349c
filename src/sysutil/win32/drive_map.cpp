/*
 * Resolves path text to absolute Windows paths and answers questions about the drive or share they
 * start with. The root queries widen the text, let fullPath resolve it against the current
 * directory, then cut off the root with rootOf, so relative and dotted spellings are judged by
 * where they lead. toWindows and programLocation work on the text as given, without asking the
 * system. Nothing here changes the disk or the map, so the calls may come in any order.
 */
#include "sysutil/drive_map.h"

#include <stdexcept>

#include "sysutil/win32/win32_support.h"

namespace fs = std::filesystem;

namespace sysutil {

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isDriveLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// The full form of a path text, "." and ".." applied by the system (never above a
// drive's root or a share), '/' taken as '\'.
std::wstring fullPath(std::wstring_view text) {
  const std::wstring given(text);
  // With no buffer the call returns the size including the terminating NUL; on success the second
  // call returns the length without it, so a good result is below `needed`.
  const DWORD needed = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return given;
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(given.c_str(), needed, full.data(), nullptr);
  // A length of `needed` or more means the path grew between the two calls, as after a change of
  // current directory. The text is then emptied and the given one returned.
  full.resize(length < needed ? length : 0);
  return full.empty() ? given : full;
}

// "C:" or "\\server\share" at the start of a full path; empty when it has neither.
std::wstring rootOf(std::wstring_view full) {
  if (full.size() >= 2 && isDriveLetter(full[0]) && full[1] == L':') return std::wstring(full.substr(0, 2));
  if (full.size() >= 2 && isSeparator(full[0]) && isSeparator(full[1])) {
    std::size_t pos = 2;
    // The first pass steps over the separator after the server, the second stops at the one after
    // the share: "\\server\share\dir" finds 8, then 14, and keeps the first 14 characters.
    for (int part = 0; part < 2; ++part) {
      const std::size_t end = full.find_first_of(L"\\/", pos);
      if (end == std::wstring_view::npos) return std::wstring(full);
      pos = end + (part == 0 ? 1 : 0);
    }
    return std::wstring(full.substr(0, pos));
  }
  return {};
}

bool isDirectory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// Windows compares file names by its own upper-case table, the same for every locale.
bool sameFileName(std::string_view left, std::string_view right) {
  const std::wstring a = win32::wide(left);
  const std::wstring b = win32::wide(right);
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// Windows needs no map: its paths are the host's paths. The folder is kept only so the
// interface is the same as where drives are imitated.
DriveMap::DriveMap(fs::path dosdevices) : dosdevices_(std::move(dosdevices)) {}

fs::path DriveMap::dosdevicesFromEnvironment() { return {}; }

DriveMap DriveMap::fromEnvironment() { return DriveMap(fs::path()); }

bool DriveMap::hasDrive(char letter) const {
  if (!isDriveLetter(static_cast<wchar_t>(letter))) return false;
  const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
  // The type is known without a medium, so an empty CD drive still counts as a drive.
  const UINT type = ::GetDriveTypeW(root);
  return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
}

fs::path DriveMap::toHost(std::string_view windowsPath) const {
  // The system calls read up to the first NUL, so such text would silently name a different,
  // shorter path.
  if (windowsPath.find('\0') != std::string_view::npos) throw std::invalid_argument("path text holds a NUL character");
  if (windowsPath.empty()) return fs::path();
  return fs::path(fullPath(win32::wide(windowsPath)));
}

bool DriveMap::rootExists(std::string_view windowsPath) const {
  const std::wstring root = rootOf(fullPath(win32::wide(windowsPath)));
  // A path with neither drive nor share has no root to miss and passes.
  if (root.empty()) return true;
  if (root.size() == 2 && root[1] == L':') return hasDrive(static_cast<char>(root[0]));
  return isDirectory(root + L"\\");
}

bool DriveMap::isRoot(std::string_view windowsPath) const {
  if (windowsPath.empty()) return false;
  // Both sides must lose the trailing separator to compare equal: "C:\x\.." resolves to "C:\", is
  // cut to "C:" and matches its root. Files::deleteTree relies on this to refuse a whole drive or
  // share.
  std::wstring full = fullPath(win32::wide(windowsPath));
  while (full.size() > 2 && isSeparator(full.back())) full.pop_back();
  const std::wstring root = rootOf(full);
  return !root.empty() && full == root;
}

std::string DriveMap::toWindows(const fs::path& hostPath) const {
  std::wstring text = hostPath.wstring();
  for (wchar_t& c : text) {
    if (c == L'/') c = L'\\';
  }
  return win32::narrow(text);
}

ProgramLocation DriveMap::programLocation(const fs::path& executable) const {
  ProgramLocation location;
  location.executable = toWindows(executable);
  const std::size_t separator = location.executable.find_last_of('\\');
  // The folder keeps its closing backslash: "C:\App\x.exe" gives "C:\App\" and the drive "C:". A
  // bare file name gives an empty folder and drive.
  location.folder = separator == std::string::npos ? std::string() : location.executable.substr(0, separator + 1);
  const std::string root = win32::narrow(rootOf(win32::wide(location.executable)));
  location.drive = root;
  return location;
}

fs::path runningExecutable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return fs::path();
    // A cut-off path reports a length equal to the buffer size, so only a smaller one proves the
    // path is whole; otherwise the buffer doubles, 260 to 520 and on.
    if (length < path.size()) {
      path.resize(length);
      return fs::path(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace sysutil
