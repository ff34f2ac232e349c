// The base64 lines of minisign's files (keys and signatures), decoded by
// libsodium: standard alphabet, with padding, nothing else on the line.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace release {

// The bytes of `line` when it is base64 of exactly `size` bytes; nothing otherwise.
std::optional<std::vector<unsigned char>> decodeBase64Line(std::string_view line, std::size_t size);

}  // namespace release
