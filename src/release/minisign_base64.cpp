#include "release/minisign_base64.h"

#include <sodium.h>

namespace release {

std::optional<std::vector<unsigned char>> decodeBase64Line(std::string_view line, std::size_t size) {
  // A longer text does not fit and fails as a malformed one does.
  std::vector<unsigned char> bytes(size);
  std::size_t decoded = 0;
  const char* end = nullptr;
  if (sodium_base642bin(bytes.data(), bytes.size(), line.data(), line.size(), nullptr, &decoded, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  if (end != line.data() + line.size() || decoded != size) return std::nullopt;
  return bytes;
}

}  // namespace release
