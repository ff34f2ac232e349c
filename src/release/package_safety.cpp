#include "release/package_safety.h"

#include <algorithm>
#include <array>
#include <vector>

#include "release/catalogue_texts.h"
#include "sysutil/sha256.h"
#include "sysutil/text_helpers.h"
#include "window/installation_paths.h"
#include "window/installation_settings.h"

namespace release {
namespace {

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && sysutil::equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool isBareFileName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (const char c : name) {
    if (c == '\\' || c == '/' || c == ':' || isControl(c)) return false;
  }
  return true;
}

bool isTrailingDotOrBlank(char c) { return c == '.' || c == ' '; }

// A path as Windows reads it: drive and components in upper case.
struct WindowsPath {
  std::vector<std::string> components;  // {"C:", "VOZUZAVEVOZ", "QUELIX"}
  bool asWritten = true;                // no component lost trailing dots or blanks
};

// "C:\a\b\..\c" as {"C:", "A", "C"}, with "." and ".." resolved (never above
// the drive's root) and trailing dots and blanks dropped from every component,
// as Windows does. Nothing for a text that is not an absolute path on a drive,
// or with a component Windows could not hold or whose reading is unsure (only
// dots and blanks, other than "." and "..").
std::optional<WindowsPath> readAsWindows(std::string_view path) {
  const char drive = path.empty() ? '\0' : sysutil::upperAscii(path[0]);
  const bool onDrive =
      path.size() >= 3 && drive >= 'A' && drive <= 'Z' && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
  if (!onDrive) return std::nullopt;
  WindowsPath read{{sysutil::upperAscii(path.substr(0, 2))}};
  std::size_t start = 3;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view component = path.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    for (const char c : component) {
      if (isControl(c) || std::string_view("<>:\"|?*").find(c) != std::string_view::npos) return std::nullopt;
    }
    std::string_view withoutBlanks = component;
    while (!withoutBlanks.empty() && withoutBlanks.back() == ' ') withoutBlanks.remove_suffix(1);
    if (withoutBlanks == "." || withoutBlanks == "..") {
      if (withoutBlanks.size() != component.size()) read.asWritten = false;
      if (withoutBlanks == ".." && read.components.size() > 1) read.components.pop_back();
      continue;
    }
    std::string_view name = component;
    while (!name.empty() && isTrailingDotOrBlank(name.back())) name.remove_suffix(1);
    if (name.empty()) return std::nullopt;
    if (name.size() != component.size()) read.asWritten = false;
    read.components.push_back(sysutil::upperAscii(name));
  }
  return read;
}

bool startsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
  return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

bool insideInstallation(const WindowsPath& target) {
  static const std::array<std::vector<std::string>, 2> kRoots = {{
      {"C:", "VOZUZAVEVOZ", "QUELIX"},
      {"C:", "XAMPP", "HTDOCS"},
  }};
  for (const auto& root : kRoots) {
    if (target.components.size() > root.size() && startsWith(target.components, root)) return true;
  }
  return false;
}

// The first of the updater's own folders and files that the target is, holds
// or lies inside.
std::optional<std::string> protectedPathMet(const WindowsPath& target, std::string_view updaterProgram) {
  const std::string ownFiles[] = {
      window::paths::kBackupFolder, window::paths::kDownloadFolder,  window::paths::kLogsFolder,
      window::paths::kTempFolder,   window::paths::kTerminalFile,    window::paths::kServerFile,
      window::kSettingsFile,        window::paths::kArchiverProgram, window::paths::kArchiverLibrary,
      std::string(updaterProgram),
  };
  for (const std::string& own : ownFiles) {
    const auto ownRead = readAsWindows(own);
    if (!ownRead) continue;
    if (startsWith(target.components, ownRead->components) || startsWith(ownRead->components, target.components)) {
      return own;
    }
  }
  return std::nullopt;
}

}  // namespace

bool isHttpUrl(std::string_view text) {
  std::size_t schemeLength = 0;
  if (startsWithIgnoringCase(text, "http://")) {
    schemeLength = 7;
  } else if (startsWithIgnoringCase(text, "https://")) {
    schemeLength = 8;
  } else {
    return false;
  }
  for (const char c : text) {
    if (c == ' ' || isControl(c)) return false;
  }
  const std::size_t hostEnd = text.find_first_of("/?#", schemeLength);
  return (hostEnd == std::string_view::npos ? text.size() : hostEnd) > schemeLength;
}

std::optional<std::string> localRecordProblem(const window::PackageRecord& record, std::string_view updaterProgram) {
  if (!isBareFileName(record.Arquivo)) return std::string(texts::kBadArchiveName);
  if (!record.ExePasta.kind()) return std::string(texts::kBadKind);
  return targetProblem(record.CaminhoLocal, updaterProgram);
}

std::optional<std::string> targetProblem(std::string_view CaminhoLocal, std::string_view updaterProgram) {
  const auto target = readAsWindows(CaminhoLocal);
  if (!target || !insideInstallation(*target)) return std::string(texts::kOutsideInstallation);
  if (const auto own = protectedPathMet(*target, updaterProgram)) return texts::kProtectedTarget + *own;
  if (!target->asWritten) return std::string(texts::kTrailingDotOrBlank);
  return std::nullopt;
}

std::optional<std::string> packageRecordProblem(const window::PackageRecord& record, std::string_view updaterProgram) {
  if (auto problem = localRecordProblem(record, updaterProgram)) return problem;
  if (!isHttpUrl(record.CaminhoRemoto)) return std::string(texts::kNotHttp);
  if (!record.Sha256.empty() && !sysutil::isSha256Hex(record.Sha256)) return std::string(texts::kBadSha256);
  return std::nullopt;
}

std::string printableText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (isControl(c)) c = '?';
  }
  return shown;
}

std::string refusedPackageMessage(const window::PackageRecord& record, const std::string& problem) {
  return texts::kRefusedPackage + printableText(record.Arquivo) + " - " + problem;
}

}  // namespace release
