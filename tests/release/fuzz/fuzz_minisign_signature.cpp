// libFuzzer target for the signature reader and the verification behind it:
// any text is read or refused with a message, and one that reads is verified
// (with a key of its own key id, so the signature checks run) without passing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "release/minisign_signature.h"
#include "release/signature_check.h"
#include "release/trusted_comment_release.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const release::SignatureReading reading = release::readMinisignSignature(text);
  if (reading.signature.has_value() == !reading.error.empty()) std::abort();
  if (!reading.signature) return 0;
  (void)release::releaseNamedByTrustedComment(reading.signature->trustedComment);
  release::MinisignKey key;
  key.id = reading.signature->keyId;
  key.publicKey.fill(0x5a);
  const release::MinisignKey keys[] = {key};
  // No signature made by a key nobody holds the secret of can verify.
  if (release::verifySignedText("RADOvidadevoze manifesto 1\n", text, keys).verified()) std::abort();
  return 0;
}
