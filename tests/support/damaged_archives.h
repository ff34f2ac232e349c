// Archives damaged the way a misbehaving release server or a hostile one
// delivers them: random bytes, a truncated archive, compressed data damaged
// behind intact headers, and tar archives with entries no install may write
// (7-Zip extracts tar archives as readily as its own).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// `size` random bytes under the archive's name.
void writeRandomBytes(const std::filesystem::path& file, std::size_t size);

// Keeps only the first `size` bytes: a 7z archive loses its headers, which sit at its end.
void truncateFile(const std::filesystem::path& file, std::size_t size);

// Overwrites a stretch in the middle of the packed data of a 7z archive (after
// its 32-byte signature header), leaving the headers whole: 7-Zip lists it and
// then reports a data error while extracting.
void damagePackedData(const std::filesystem::path& archive);

// A random, incompressible text of `size` bytes: damaged packed data then
// always shows as a data error in the middle of the file.
std::string incompressibleText(std::size_t size);

// One entry of a hand-made tar archive.
struct TarEntry {
  enum class Kind { File, HardLink, SymbolicLink, CharacterDevice, BlockDevice, Fifo, Folder };
  std::string name;
  Kind kind = Kind::File;
  std::string content;   // for a file
  std::string linkName;  // for a link
};

// Writes a POSIX ustar archive holding the entries as given, names untouched.
void writeTar(const std::filesystem::path& archive, const std::vector<TarEntry>& entries);

}  // namespace testsupport
