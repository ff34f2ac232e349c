// The number of a release as the maker writes it in the manifest and in the
// trusted comment of its signature.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace release {

// A positive decimal integer (digits only, leading zeros allowed) that fits 63
// bits; nothing otherwise.
std::optional<std::int64_t> readReleaseNumber(std::string_view digits);

}  // namespace release
