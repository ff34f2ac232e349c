#include "release/package_safety.h"

#include <algorithm>
#include <array>
#include <vector>

#include "release/catalogue_texts.h"

namespace release {
namespace {

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperAscii(c);
  return upper;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && upperAscii(text.substr(0, prefix.size())) == upperAscii(prefix);
}

bool isBareFileName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (const char c : name) {
    if (c == '\\' || c == '/' || c == ':' || isControl(c)) return false;
  }
  return true;
}

// A component Windows would read as another name (it drops trailing dots and
// blanks) or could not hold.
bool isPlainComponent(std::string_view component) {
  if (component.back() == '.' || component.back() == ' ') return false;
  for (const char c : component) {
    if (isControl(c) || std::string_view("<>:\"|?*").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// "C:\a\b\..\c" as {"C:", "A", "C"}: drive and components in upper case, with
// "." and ".." resolved as Windows does (never above the drive's root).
// Nothing for a text that is not an absolute path on a drive.
std::optional<std::vector<std::string>> absoluteComponents(std::string_view path) {
  const bool onDrive = path.size() >= 3 && upperAscii(path[0]) >= 'A' && upperAscii(path[0]) <= 'Z' &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
  if (!onDrive) return std::nullopt;
  std::vector<std::string> components{upperAscii(path.substr(0, 2))};
  std::size_t start = 3;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view component = path.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (components.size() > 1) components.pop_back();
      continue;
    }
    if (!isPlainComponent(component)) return std::nullopt;
    components.push_back(upperAscii(component));
  }
  return components;
}

bool insideInstallation(std::string_view path) {
  static const std::array<std::vector<std::string>, 2> kRoots = {{
      {"C:", "VOZUZAVEVOZ", "QUELIX"},
      {"C:", "XAMPP", "HTDOCS"},
  }};
  const auto components = absoluteComponents(path);
  if (!components) return false;
  for (const auto& root : kRoots) {
    if (components->size() > root.size() && std::equal(root.begin(), root.end(), components->begin())) return true;
  }
  return false;
}

std::string printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (isControl(c)) c = '?';
  }
  return shown;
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

std::optional<std::string> localRecordProblem(const window::PackageRecord& record) {
  if (!isBareFileName(record.Arquivo)) return std::string(texts::kBadArchiveName);
  if (!insideInstallation(record.CaminhoLocal)) return std::string(texts::kOutsideInstallation);
  return std::nullopt;
}

std::optional<std::string> packageRecordProblem(const window::PackageRecord& record) {
  if (auto problem = localRecordProblem(record)) return problem;
  if (!isHttpUrl(record.CaminhoRemoto)) return std::string(texts::kNotHttp);
  return std::nullopt;
}

std::string refusedPackageMessage(const window::PackageRecord& record, const std::string& problem) {
  return texts::kRefusedPackage + printable(record.Arquivo) + " - " + problem;
}

}  // namespace release
