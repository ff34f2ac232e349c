// The entry list of an archive as 7-Zip's technical listing (`l -slt -ba`)
// gives it, judged before anything is extracted: an entry that would be
// written outside the output folder, or as anything but a file or a folder
// (a link, a device, a name Windows reads as a device or as a stream of a
// file), makes the whole archive refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace update {

struct RefusedEntry {
  std::string name;    // as the archive holds it
  std::string reason;  // the operator's words
};

// The first entry of the listing that must not be extracted, if any.
std::optional<RefusedEntry> refusedEntry(std::string_view listing);

}  // namespace update
