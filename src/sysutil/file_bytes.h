// A whole file's bytes, read or written in one go through the platform's own
// file calls.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace sysutil {

// How many bytes of room to leave after a file of `size` bytes, for a caller
// that grows the text in place.
using SpareRoom = std::size_t (*)(std::size_t size);

// Throws std::system_error when the file cannot be read. The string's
// capacity holds `spareRoom(size)` more bytes when given; a large file's
// memory asks for large pages where the system offers them.
std::string readFileBytes(const std::filesystem::path& file, SpareRoom spareRoom = nullptr);

// Creates or replaces the file. Throws std::system_error when it cannot be written.
void writeFileBytes(const std::filesystem::path& file, std::string_view bytes);

// The same, written under the file's name + ".novo" and then renamed over it: a
// reader, or a start after the program was killed, finds the old content or the
// new one, never a part. False when either step failed.
[[nodiscard]] bool replaceFileWhole(const std::filesystem::path& file, std::string_view bytes) noexcept;

}  // namespace sysutil
