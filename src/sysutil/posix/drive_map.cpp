#include "sysutil/drive_map.h"

#include <locale.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "sysutil/codepage.h"
#include "sysutil/text_helpers.h"

namespace fs = std::filesystem;

namespace sysutil {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A name as Windows compares it: every character upper-cased by the Unicode simple
// mapping. Bytes that are not UTF-8 stay distinct values outside Unicode.
std::u32string foldedName(std::string_view name) {
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  std::u32string folded;
  std::size_t pos = 0;
  while (pos < name.size()) {
    const std::size_t start = pos;
    char32_t codePoint = 0;
    if (!readUtf8Char(name, pos, codePoint)) {
      folded += static_cast<char32_t>(0x110000 + static_cast<unsigned char>(name[start]));
    } else if (unicode != nullptr) {
      folded += static_cast<char32_t>(towupper_l(static_cast<wint_t>(codePoint), unicode));
    } else {
      folded += codePoint < 0x80 ? static_cast<char32_t>(upperAscii(static_cast<char>(codePoint))) : codePoint;
    }
  }
  return folded;
}

// The components of a path text after "." and ".." are applied; ".." never climbs
// above the start, so a text cannot leave the drive it names.
std::vector<std::string> normalisedComponents(std::string_view text) {
  std::vector<std::string> components;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = pos;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    const std::string_view component = text.substr(pos, end - pos);
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.emplace_back(component);
    }
    pos = end + 1;
  }
  return components;
}

// The entry of `folder` whose name equals `name` but for letter case; the first in
// byte order when several do, so the choice does not depend on the directory's order.
std::optional<std::string> findIgnoringCase(const fs::path& folder, std::string_view name) {
  const std::u32string wanted = foldedName(name);
  std::optional<std::string> found;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string candidate = it->path().filename().string();
    if (foldedName(candidate) == wanted && (!found || candidate < *found)) found = std::move(candidate);
  }
  return found;
}

bool existsOnDisk(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

fs::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* account = getpwuid(getuid()); account != nullptr && account->pw_dir != nullptr) {
    return account->pw_dir;
  }
  return "/";
}

struct DriveIdentity {
  char letter;
  dev_t device;
  ino_t inode;
};

}  // namespace

bool sameFileName(std::string_view left, std::string_view right) { return foldedName(left) == foldedName(right); }

DriveMap::DriveMap(fs::path dosdevices) : dosdevices_(std::move(dosdevices)) {}

fs::path DriveMap::dosdevicesFromEnvironment() {
  if (const char* folder = std::getenv("UPDATER_DOSDEVICES"); folder != nullptr && *folder != '\0') return folder;
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
    return fs::path(prefix) / "dosdevices";
  }
  return homeFolder() / ".wine" / "dosdevices";
}

DriveMap DriveMap::fromEnvironment() { return DriveMap(dosdevicesFromEnvironment()); }

fs::path DriveMap::driveEntry(char letter) const {
  const std::string name{lowerAscii(letter), ':'};
  fs::path entry = dosdevices_ / name;
  if (existsOnDisk(entry)) return entry;
  if (const auto other = findIgnoringCase(dosdevices_, name)) return dosdevices_ / *other;
  return entry;
}

bool DriveMap::hasDrive(char letter) const {
  std::error_code error;
  return isDriveLetter(letter) && fs::is_directory(driveEntry(letter), error);
}

DriveMap::SplitPath DriveMap::split(std::string_view windowsPath) const {
  if (windowsPath.find('\0') != std::string_view::npos) {
    throw std::invalid_argument("path text holds a NUL character");
  }
  std::string_view rest = windowsPath;
  bool unc = false;
  // "\\?\C:\..." and "\\?\UNC\server\share\..." are the long forms of the same paths.
  if (rest.size() >= 4 && isSeparator(rest[0]) && isSeparator(rest[1]) && rest[2] == '?' && isSeparator(rest[3])) {
    rest.remove_prefix(4);
    if (rest.size() >= 3 && sameFileName(rest.substr(0, 3), "UNC") && (rest.size() == 3 || isSeparator(rest[3]))) {
      rest.remove_prefix(3);
      unc = true;
    }
  }
  SplitPath split;
  if (!unc && rest.size() >= 2 && isDriveLetter(rest[0]) && rest[1] == ':') {
    split.root = driveEntry(rest[0]);
    rest.remove_prefix(2);
  } else if (unc || (rest.size() >= 2 && isSeparator(rest[0]) && isSeparator(rest[1]))) {
    // The server and the share make the root: ".." does not leave the share.
    std::size_t pos = 0;
    split.root = dosdevices_ / "unc";
    for (int part = 0; part < 2; ++part) {
      while (pos < rest.size() && isSeparator(rest[pos])) ++pos;
      const std::size_t end = std::min(rest.find_first_of("\\/", pos), rest.size());
      const std::string_view name = rest.substr(pos, end - pos);
      if (name.empty() || name == "." || name == "..") {
        split.root /= "(invalid share)";
      } else {
        split.root /= std::string(name);
      }
      pos = end;
    }
    rest.remove_prefix(pos);
  } else if (!rest.empty() && isSeparator(rest[0])) {
    // Rooted without a drive: the drive of the current folder, as on Windows.
    split.root = driveEntry(toWindows(fs::current_path())[0]);
  } else {
    split.root = fs::current_path();
  }
  split.components = normalisedComponents(rest);
  return split;
}

fs::path DriveMap::toHost(std::string_view windowsPath) const {
  SplitPath parts = split(windowsPath);
  fs::path current = std::move(parts.root);
  bool onDisk = existsOnDisk(current);
  for (const std::string& component : parts.components) {
    if (onDisk && !existsOnDisk(current / component)) {
      if (const auto spelled = findIgnoringCase(current, component)) {
        current /= *spelled;
        continue;
      }
      onDisk = false;
    }
    current /= component;
  }
  return current;
}

bool DriveMap::rootExists(std::string_view windowsPath) const {
  std::error_code error;
  return fs::is_directory(split(windowsPath).root, error);
}

bool DriveMap::isRoot(std::string_view windowsPath) const {
  const SplitPath parts = split(windowsPath);
  return parts.components.empty() && parts.root != fs::current_path();
}

std::string DriveMap::toWindows(const fs::path& hostPath) const {
  std::error_code error;
  fs::path absolute = fs::absolute(hostPath, error).lexically_normal();
  if (!absolute.has_filename() && absolute != absolute.root_path()) absolute = absolute.parent_path();

  std::vector<DriveIdentity> drives;
  for (fs::directory_iterator it(dosdevices_, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    struct stat info {};
    if (name.size() == 2 && isDriveLetter(name[0]) && name[1] == ':' && ::stat(it->path().c_str(), &info) == 0 &&
        S_ISDIR(info.st_mode)) {
      drives.push_back({upperAscii(name[0]), info.st_dev, info.st_ino});
    }
  }
  std::sort(drives.begin(), drives.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; });

  // Like Wine: the longest leading part of the path that is the very folder of a drive.
  std::vector<std::string> remainder;
  for (fs::path prefix = absolute;; prefix = prefix.parent_path()) {
    struct stat info {};
    if (::stat(prefix.c_str(), &info) == 0) {
      for (const DriveIdentity& drive : drives) {
        if (drive.device == info.st_dev && drive.inode == info.st_ino) {
          std::string text{drive.letter, ':', '\\'};
          for (auto it = remainder.rbegin(); it != remainder.rend(); ++it) {
            if (it != remainder.rbegin()) text += '\\';
            text += *it;
          }
          return text;
        }
      }
    }
    if (prefix == prefix.root_path() || !prefix.has_relative_path()) break;
    remainder.push_back(prefix.filename().string());
  }

  std::string text = "Z:";
  for (const fs::path& component : absolute.relative_path()) text += '\\' + component.string();
  if (text.size() == 2) text += '\\';
  return text;
}

ProgramLocation DriveMap::programLocation(const fs::path& executable) const {
  ProgramLocation location;
  location.executable = toWindows(executable);
  location.folder = location.executable.substr(0, location.executable.rfind('\\') + 1);
  location.drive = location.executable.substr(0, 2);
  return location;
}

fs::path runningExecutable() { return fs::read_symlink("/proc/self/exe"); }

}  // namespace sysutil
