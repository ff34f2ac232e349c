#include "update/archive_entries.h"

#include <vector>

#include "sysutil/device_names.h"
#include "update/archive_texts.h"

namespace update {
namespace {

using archive_texts::kAbsolutePath;
using archive_texts::kAlternateStream;
using archive_texts::kHardLink;
using archive_texts::kParentFolder;
using archive_texts::kReservedName;
using archive_texts::kSpecialFile;
using archive_texts::kSymbolicLink;

bool isAbsolute(std::string_view path) {
  if (path.empty()) return false;
  if (path.front() == '/' || path.front() == '\\') return true;
  return path.size() >= 2 && path[1] == ':';  // a drive letter
}

// Windows drops the blanks and dots that end a component: ".. ", "..." and ". ." lead upwards as ".." does.
bool leadsUpwards(std::string_view component) {
  if (component.find_first_not_of(". ") != std::string_view::npos) return false;
  return component.find('.') != component.rfind('.');
}

// True when one of the path's components meets the test.
template <typename Test>
bool anyComponent(std::string_view path, Test test) {
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (test(path.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

// The kind letter of a Unix mode text ("lrwxrwxrwx", "crw-r--r--"): anything but a file or folder.
bool isSpecialMode(std::string_view mode) {
  return !mode.empty() && (mode.front() == 'l' || mode.front() == 'c' || mode.front() == 'b' || mode.front() == 'p' ||
                           mode.front() == 's');
}

struct Entry {
  std::string path;
  std::string reason;
  void refuse(const char* why) {
    if (reason.empty()) reason = why;
  }
};

void judgeField(Entry& entry, std::string_view key, std::string_view value) {
  if (key == "Symbolic Link" && !value.empty()) entry.refuse(kSymbolicLink);
  if (key == "Hard Link" && !value.empty()) entry.refuse(kHardLink);
  if ((key == "Device Major" || key == "Device Minor") && !value.empty()) entry.refuse(kSpecialFile);
  if (key == "Mode" && isSpecialMode(value)) entry.refuse(value.front() == 'l' ? kSymbolicLink : kSpecialFile);
  if (key == "Attributes") {
    // "A lrwxrwxrwx": the Unix mode follows the Windows attribute letters.
    const auto blank = value.find(' ');
    if (blank != std::string_view::npos && isSpecialMode(value.substr(blank + 1))) {
      entry.refuse(value[blank + 1] == 'l' ? kSymbolicLink : kSpecialFile);
    }
  }
}

}  // namespace

std::optional<RefusedEntry> refusedEntry(std::string_view listing) {
  std::vector<Entry> entries;
  std::size_t at = 0;
  while (at < listing.size()) {
    auto end = listing.find('\n', at);
    if (end == std::string_view::npos) end = listing.size();
    std::string_view line = listing.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto equals = line.find(" = ");
    if (equals == std::string_view::npos) {
      // "Key =" with nothing after it: an empty field.
      if (line.size() >= 2 && line.substr(line.size() - 2) == " =" && line.substr(0, line.size() - 2) == "Path") {
        entries.push_back({});
      }
      continue;
    }
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 3);
    if (key == "Path") {
      entries.push_back({std::string(value), {}});
      if (isAbsolute(value)) entries.back().refuse(kAbsolutePath);
      if (anyComponent(value, leadsUpwards)) entries.back().refuse(kParentFolder);
      // Past a drive letter, which is refused above, a colon names a stream of the file before it.
      if (value.find(':') != std::string_view::npos) entries.back().refuse(kAlternateStream);
      if (anyComponent(value, sysutil::isDeviceName)) entries.back().refuse(kReservedName);
      continue;
    }
    // Every field belongs to the entry whose path came last, so a name that
    // holds line breaks cannot shed the fields that follow it.
    if (!entries.empty()) judgeField(entries.back(), key, value);
  }
  for (const Entry& entry : entries) {
    if (!entry.reason.empty()) return RefusedEntry{entry.path, entry.reason};
  }
  return std::nullopt;
}

}  // namespace update
