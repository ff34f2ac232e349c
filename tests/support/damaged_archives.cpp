#include "support/damaged_archives.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "support/read_file.h"

namespace testsupport {
namespace {

void writeAll(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void octal(char* field, std::size_t width, unsigned long value) {
  std::snprintf(field, width, "%0*lo", static_cast<int>(width - 1), value);
}

char typeFlag(TarEntry::Kind kind) {
  switch (kind) {
    case TarEntry::Kind::File: return '0';
    case TarEntry::Kind::HardLink: return '1';
    case TarEntry::Kind::SymbolicLink: return '2';
    case TarEntry::Kind::CharacterDevice: return '3';
    case TarEntry::Kind::BlockDevice: return '4';
    case TarEntry::Kind::Folder: return '5';
    case TarEntry::Kind::Fifo: return '6';
  }
  return '0';
}

}  // namespace

std::string incompressibleText(std::size_t size) {
  std::mt19937 random(20261215);
  std::string text(size, ' ');
  for (char& c : text) c = static_cast<char>('!' + random() % 90);
  return text;
}

void writeRandomBytes(const std::filesystem::path& file, std::size_t size) {
  std::mt19937 random(4545);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  writeAll(file, bytes);
}

void truncateFile(const std::filesystem::path& file, std::size_t size) { std::filesystem::resize_file(file, size); }

void damagePackedData(const std::filesystem::path& archive) {
  std::string bytes = readFile(archive);
  constexpr std::size_t kSignatureHeader = 32;
  if (bytes.size() < kSignatureHeader + 64)
    throw std::runtime_error("archive too small to damage: " + archive.string());
  const std::size_t middle = kSignatureHeader + (bytes.size() - kSignatureHeader) / 3;
  for (std::size_t i = 0; i < 16; ++i) bytes[middle + i] = static_cast<char>(bytes[middle + i] ^ 0x5a);
  writeAll(archive, bytes);
}

void writeTar(const std::filesystem::path& archive, const std::vector<TarEntry>& entries) {
  std::string tar;
  for (const TarEntry& entry : entries) {
    char header[512] = {};
    std::strncpy(header, entry.name.c_str(), 100);
    const bool isFolder = entry.kind == TarEntry::Kind::Folder;
    octal(header + 100, 8, isFolder ? 0755 : 0644);
    octal(header + 108, 8, 0);
    octal(header + 116, 8, 0);
    const std::size_t size = entry.kind == TarEntry::Kind::File ? entry.content.size() : 0;
    octal(header + 124, 12, size);
    octal(header + 136, 12, 0);
    header[156] = typeFlag(entry.kind);
    std::strncpy(header + 157, entry.linkName.c_str(), 100);
    std::memcpy(header + 257, "ustar", 6);
    std::memcpy(header + 263, "00", 2);
    if (entry.kind == TarEntry::Kind::CharacterDevice || entry.kind == TarEntry::Kind::BlockDevice) {
      octal(header + 329, 8, 1);
      octal(header + 337, 8, 3);
    }
    std::memset(header + 148, ' ', 8);
    unsigned long sum = 0;
    for (unsigned char c : header) sum += c;
    std::snprintf(header + 148, 8, "%06lo", sum);
    tar.append(header, sizeof header);
    tar += entry.content.substr(0, size);
    tar.append((512 - size % 512) % 512, '\0');
  }
  tar.append(1024, '\0');
  std::filesystem::create_directories(archive.parent_path());
  writeAll(archive, tar);
}

}  // namespace testsupport
