#include "release/package_safety.h"

#include <algorithm>
#include <array>
#include <vector>

#include "release/catalogue_texts.h"
#include "sysutil/device_names.h"
#include "sysutil/long_path_name.h"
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

// A name the archive can be stored under in the download folder: no folder,
// no stream, no device ("NUL.7z" would be written into the device).
bool isBareFileName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos || sysutil::isDeviceName(name)) return false;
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

// Why a text is not read as a plain path on a drive.
enum class Unreadable {
  NotOnDrive,       // relative, on no drive, or holding what no file name can hold
  NetworkOrDevice,  // "\\server\share", "\\?\C:\...", "\\.\COM1", "\??\C:\..."
  AlternateStream,  // "x.exe:stream", "x.exe::$DATA"
  DeviceName,       // "NUL", "com1.txt"
};

struct Reading {
  std::optional<WindowsPath> path;
  Unreadable why = Unreadable::NotOnDrive;
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Paths Windows hands to another namespace than a drive's folders: a share,
// the device namespace, or a system path taken as it is.
bool namesNetworkOrDevice(std::string_view path) {
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) return true;
  return path.size() >= 4 && isSeparator(path[0]) && path.substr(1, 2) == "??" && isSeparator(path[3]);
}

// "C:\a\b\..\c" as {"C:", "A", "C"}, with "." and ".." resolved (never above
// the drive's root) and trailing dots and blanks dropped from every component,
// as Windows does. No path for a text that is not an absolute path on a drive,
// or with a component Windows could not hold as a file name or whose reading is
// unsure (only dots and blanks, other than "." and ".."), with the reason.
Reading readAsWindows(std::string_view path) {
  if (namesNetworkOrDevice(path)) return {std::nullopt, Unreadable::NetworkOrDevice};
  const char drive = path.empty() ? '\0' : sysutil::upperAscii(path[0]);
  const bool onDrive = path.size() >= 3 && drive >= 'A' && drive <= 'Z' && path[1] == ':' && isSeparator(path[2]);
  if (!onDrive) return {};
  WindowsPath read{{sysutil::upperAscii(path.substr(0, 2))}};
  std::size_t start = 3;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view component = path.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    if (component.find(':') != std::string_view::npos) return {std::nullopt, Unreadable::AlternateStream};
    for (const char c : component) {
      if (isControl(c) || std::string_view("<>\"|?*").find(c) != std::string_view::npos) return {};
    }
    if (sysutil::isDeviceName(component)) return {std::nullopt, Unreadable::DeviceName};
    std::string_view withoutBlanks = component;
    while (!withoutBlanks.empty() && withoutBlanks.back() == ' ') withoutBlanks.remove_suffix(1);
    if (withoutBlanks == "." || withoutBlanks == "..") {
      if (withoutBlanks.size() != component.size()) read.asWritten = false;
      if (withoutBlanks == ".." && read.components.size() > 1) read.components.pop_back();
      continue;
    }
    std::string_view name = component;
    while (!name.empty() && isTrailingDotOrBlank(name.back())) name.remove_suffix(1);
    if (name.empty()) return {};
    if (name.size() != component.size()) read.asWritten = false;
    read.components.push_back(sysutil::upperAscii(name));
  }
  return {read};
}

std::string joined(const std::vector<std::string>& components) {
  std::string path;
  for (const std::string& component : components) {
    if (!path.empty()) path += '\\';
    path += component;
  }
  return path;
}

// The path as the file system resolves it: each existing component by its
// long name, so that a short name ("BACKUP~1") reaches the same folder as the
// long one. Nothing when the long form cannot be read as a path on a drive.
std::optional<WindowsPath> resolved(const WindowsPath& read) {
  const std::string text = read.components.size() == 1 ? read.components[0] + '\\' : joined(read.components);
  auto longForm = readAsWindows(sysutil::longPathName(text)).path;
  if (longForm) longForm->asWritten = read.asWritten;
  return longForm;
}

std::string unreadableProblem(Unreadable why) {
  switch (why) {
    case Unreadable::NetworkOrDevice: return texts::kNetworkOrDevicePath;
    case Unreadable::AlternateStream: return texts::kAlternateDataStream;
    case Unreadable::DeviceName: return texts::kReservedDeviceName;
    case Unreadable::NotOnDrive: break;
  }
  return texts::kOutsideInstallation;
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

// True when the target is, holds or lies inside the place.
bool meets(const WindowsPath& target, const WindowsPath& place) {
  return startsWith(target.components, place.components) || startsWith(place.components, target.components);
}

}  // namespace

struct OwnPlaces::Place {
  std::string own;
  WindowsPath read;
  // The program's own path may come in short form, as it was started.
  std::optional<WindowsPath> resolved;
};

OwnPlaces::OwnPlaces(std::string_view updaterProgram) {
  const std::string ownFiles[] = {
      window::paths::kBackupFolder, window::paths::kDownloadFolder,  window::paths::kLogsFolder,
      window::paths::kTempFolder,   window::paths::kTerminalFile,    window::paths::kServerFile,
      window::kSettingsFile,        window::paths::kArchiverProgram, window::paths::kArchiverLibrary,
      window::paths::kMakerKeyFile, std::string(updaterProgram),
  };
  for (const std::string& own : ownFiles) {
    auto ownRead = readAsWindows(own).path;
    if (!ownRead) continue;
    auto ownResolved = resolved(*ownRead);
    places_.push_back(Place{own, std::move(*ownRead), std::move(ownResolved)});
  }
}

OwnPlaces::~OwnPlaces() = default;

namespace {

// The first of the updater's own folders and files that the target is, holds
// or lies inside.
std::optional<std::string> protectedPathMet(const WindowsPath& target, const OwnPlaces& ownPlaces) {
  for (const OwnPlaces::Place& place : ownPlaces.places()) {
    if (meets(target, place.read) || (place.resolved && meets(target, *place.resolved))) return place.own;
  }
  return std::nullopt;
}

std::optional<std::string> placeProblem(std::string_view CaminhoLocal, const OwnPlaces& ownPlaces) {
  const Reading reading = readAsWindows(CaminhoLocal);
  if (!reading.path) return unreadableProblem(reading.why);
  const auto target = resolved(*reading.path);
  if (!target || !insideInstallation(*target)) return std::string(texts::kOutsideInstallation);
  if (const auto own = protectedPathMet(*target, ownPlaces)) return texts::kProtectedTarget + *own;
  if (!target->asWritten) return std::string(texts::kTrailingDotOrBlank);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ownPlaceAt(std::string_view windowsPath, const OwnPlaces& ownPlaces) {
  const Reading reading = readAsWindows(windowsPath);
  if (!reading.path) return std::nullopt;
  if (const auto own = protectedPathMet(*reading.path, ownPlaces)) return own;
  const auto longForm = resolved(*reading.path);
  return longForm ? protectedPathMet(*longForm, ownPlaces) : std::nullopt;
}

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

std::optional<std::string> localRecordProblem(const window::PackageRecord& record, const OwnPlaces& ownPlaces) {
  if (!isBareFileName(record.Arquivo)) return std::string(texts::kBadArchiveName);
  if (!record.ExePasta.kind()) return std::string(texts::kBadKind);
  return placeProblem(record.CaminhoLocal, ownPlaces);
}

std::optional<std::string> localRecordProblem(const window::PackageRecord& record, std::string_view updaterProgram) {
  return localRecordProblem(record, OwnPlaces(updaterProgram));
}

std::optional<std::string> targetProblem(std::string_view CaminhoLocal, std::string_view updaterProgram) {
  return placeProblem(CaminhoLocal, OwnPlaces(updaterProgram));
}

std::optional<std::string> packageRecordProblem(const window::PackageRecord& record, const OwnPlaces& ownPlaces) {
  if (auto problem = localRecordProblem(record, ownPlaces)) return problem;
  if (!isHttpUrl(record.CaminhoRemoto)) return std::string(texts::kNotHttp);
  if (!record.Sha256.empty() && !sysutil::isSha256Hex(record.Sha256)) return std::string(texts::kBadSha256);
  return std::nullopt;
}

std::optional<std::string> packageRecordProblem(const window::PackageRecord& record, std::string_view updaterProgram) {
  return packageRecordProblem(record, OwnPlaces(updaterProgram));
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
