// libFuzzer target for the release manifest reader: any text is read or
// refused with a message naming its line, and every file read is found again
// by its name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "release/release_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const release::ManifestReading reading = release::readReleaseManifest(text);
  if (reading.manifest.has_value() == !reading.error.empty()) std::abort();
  if (!reading.manifest) return 0;
  if (reading.manifest->releaseNumber() <= 0) std::abort();
  for (const release::ManifestFile& entry : reading.manifest->files()) {
    if (reading.manifest->file(entry.name) != &entry || entry.size < 0 || entry.sha256.size() != 64) std::abort();
  }
  (void)reading.manifest->listsSql("7", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  return 0;
}
