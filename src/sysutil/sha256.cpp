#include "sysutil/sha256.h"

#include <array>
#include <fstream>
#include <stdexcept>

#include "sysutil/sha256_digest.h"
#include "sysutil/text_helpers.h"

namespace sysutil {
namespace {

std::string hexOf(const std::array<unsigned char, 32>& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (const unsigned char byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0f];
  }
  return hex;
}

}  // namespace

std::string sha256Hex(std::string_view bytes) {
  Sha256Digest digest;
  digest.add(bytes.data(), bytes.size());
  return hexOf(digest.finish());
}

std::string sha256HexOfFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Não foi possível ler o arquivo " + file.string());
  Sha256Digest digest;
  std::array<char, 1 << 16> buffer{};
  while (in) {
    in.read(buffer.data(), buffer.size());
    digest.add(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw std::runtime_error("Não foi possível ler o arquivo " + file.string());
  return hexOf(digest.finish());
}

bool isSha256Hex(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    const char lower = lowerAscii(c);
    if (!((lower >= '0' && lower <= '9') || (lower >= 'a' && lower <= 'f'))) return false;
  }
  return true;
}

bool sameSha256(std::string_view left, std::string_view right) { return equalsIgnoringAsciiCase(left, right); }

}  // namespace sysutil
