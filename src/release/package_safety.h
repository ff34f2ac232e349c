// Whether a catalogue record may be installed at all. A record read from the
// portal is outside input, and its texts decide which file or folder is
// deleted, where an archive is stored and extracted, and what is downloaded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "window/package_catalogue.h"

namespace release {

// "http://host..." or "https://host..." (the scheme in any letter case), with a
// host and without blanks or control characters.
bool isHttpUrl(std::string_view text);

// Nothing when the record may be installed; otherwise the reason, for the
// operator. A record may be installed when `Arquivo` is a bare file name,
// `CaminhoLocal` lies strictly inside "C:\VOZUzavevoz\Quelix\" or
// "C:\xampp\htdocs\" (after resolving "." and "..", either separator and
// letter case; never a root itself) and `CaminhoRemoto` is an http or https
// address.
std::optional<std::string> packageRecordProblem(const window::PackageRecord& record);

// The same check without `CaminhoRemoto`, for a record copied from the
// installation drive rather than downloaded.
std::optional<std::string> localRecordProblem(const window::PackageRecord& record);

// The error-list text of a refused record, naming it.
std::string refusedPackageMessage(const window::PackageRecord& record, const std::string& problem);

}  // namespace release
