// libFuzzer target for the key file reader: any text gives keys or a message,
// never both, and every key read has its id printed as minisign prints it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "release/minisign_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const release::KeyFileReading reading = release::readMinisignKeys(text);
  if (reading.error.empty() == reading.keys.empty()) std::abort();
  for (const release::MinisignKey& key : reading.keys) {
    // Hexadecimal digits without leading zeros, as minisign prints them.
    const std::string id = release::keyIdText(key.id);
    if (id.empty() || id.size() > 16 || (id.size() > 1 && id[0] == '0')) std::abort();
    if (id.find_first_not_of("0123456789ABCDEF") != std::string::npos) std::abort();
  }
  return 0;
}
