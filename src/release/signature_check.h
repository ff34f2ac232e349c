// Whether a file or a text was signed by one of the maker's keys: the minisign
// signature read, its key looked up among the trusted ones, the content's
// signature and the global signature over the trusted comment checked with libsodium.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "release/minisign_keys.h"

namespace release {

enum class SignatureVerdict {
  Verified,
  Malformed,           // the signature text cannot be read
  UnknownKey,          // signed by a key that is not among the trusted ones
  BadFileSignature,    // the content is not what the key signed
  BadTrustedComment,   // the trusted comment (or the signature it is bound to) was changed
  UnreadableFile,      // the signed file cannot be read
  LegacyFileTooLarge,  // a legacy signature of a file too large to read whole
};

struct SignatureCheck {
  SignatureVerdict verdict = SignatureVerdict::Malformed;
  std::string trustedComment;  // the verified trusted comment; empty unless Verified
  std::string message;         // the operator's words; empty when Verified
  bool verified() const { return verdict == SignatureVerdict::Verified; }
};

// A legacy signature signs the content itself, which must then be read whole:
// files up to this size only (the maker's default signature has no bound).
inline constexpr std::int64_t kLegacyFileLimit = std::int64_t{64} * 1024 * 1024;

// Both throw std::runtime_error only when libsodium cannot start on this machine.

// `content` in memory (the release manifest) against the text of its signature.
SignatureCheck verifySignedText(std::string_view content, std::string_view signatureText,
                                std::span<const MinisignKey> trustedKeys);

// The file at `hostFile` against the text of its signature, read in pieces
// (a package may take hundreds of megabytes).
SignatureCheck verifySignedFile(const std::filesystem::path& hostFile, std::string_view signatureText,
                                std::span<const MinisignKey> trustedKeys);

}  // namespace release
