// SHA-256 digests as 64 lower-case hexadecimal digits, for checking a
// downloaded archive against the digest the release portal gives.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sysutil {

std::string sha256Hex(std::string_view bytes);

// The digest of a file's content. Throws std::runtime_error when it cannot be read.
std::string sha256HexOfFile(const std::filesystem::path& file);

// True for 64 hexadecimal digits in either letter case.
bool isSha256Hex(std::string_view text);

// The same digest, letter case ignored.
bool sameSha256(std::string_view left, std::string_view right);

}  // namespace sysutil
