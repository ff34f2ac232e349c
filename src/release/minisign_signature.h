// A detached minisign signature (".minisig") read from its text: which key
// signed, the signature of the content, the trusted comment and the global
// signature that binds that comment to the signature.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "release/minisign_keys.h"

namespace release {

struct MinisignSignature {
  // "ED" (minisign's default) signs the BLAKE2b-512 digest of the content;
  // the legacy "Ed" (minisign -l) signs the content itself.
  enum class Algorithm { Prehashed, Legacy };
  Algorithm algorithm = Algorithm::Prehashed;
  KeyId keyId{};
  std::array<unsigned char, 64> signature{};
  std::string trustedComment;  // the text after "trusted comment: "
  std::array<unsigned char, 64> globalSignature{};
};

struct SignatureReading {
  std::optional<MinisignSignature> signature;
  std::string error;  // the operator's words when the text is malformed; empty otherwise
};

// Four lines: "untrusted comment: ...", the base64 signature line, "trusted
// comment: ...", the base64 global signature; blank lines may follow, nothing else.
SignatureReading readMinisignSignature(std::string_view text);

}  // namespace release
