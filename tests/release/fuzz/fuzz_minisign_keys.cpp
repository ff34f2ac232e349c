// libFuzzer target for the key file reader: any text gives keys or a message,
// never both, and every key read has its id printed as minisign prints it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "release/minisign_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const release::KeyFileReading reading = release::readMinisignKeys(text);
  if (reading.error.empty() == reading.keys.empty()) std::abort();
  for (const release::MinisignKey& key : reading.keys) {
    if (release::keyIdText(key.id).size() != 16) std::abort();
  }
  return 0;
}
