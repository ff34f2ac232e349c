#include "release/minisign_signature.h"

#include <cstring>
#include <vector>

#include "release/minisign_base64.h"
#include "release/numbered_lines.h"
#include "release/signature_texts.h"

namespace release {
namespace {

namespace t = signature_texts;

constexpr std::string_view kUntrustedComment = "untrusted comment: ";
constexpr std::string_view kTrustedComment = "trusted comment: ";
constexpr std::size_t kSignatureLineBytes = 2 + 8 + 64;
constexpr std::size_t kGlobalSignatureBytes = 64;

SignatureReading malformed(int lineNumber, const char* reason) {
  return {std::nullopt, t::kBadSignatureLine + std::to_string(lineNumber) + ": " + reason};
}

}  // namespace

SignatureReading readMinisignSignature(std::string_view text) {
  const std::vector<NumberedLine> lines = numberedLines(text);
  // Each line is looked at in its order, so the message names the first one that is wrong.
  const auto missing = [&](std::size_t index) { return index >= lines.size(); };
  if (missing(0)) return malformed(1, t::kMissingLine);
  if (!lines[0].text.starts_with(kUntrustedComment)) return malformed(1, t::kExpectedUntrustedComment);

  if (missing(1)) return malformed(2, t::kMissingLine);
  const auto signatureLine = decodeBase64Line(lines[1].text, kSignatureLineBytes);
  if (!signatureLine) return malformed(2, t::kBadSignatureBytes);
  MinisignSignature signature;
  const unsigned char* bytes = signatureLine->data();
  if (bytes[0] == 'E' && bytes[1] == 'D') {
    signature.algorithm = MinisignSignature::Algorithm::Prehashed;
  } else if (bytes[0] == 'E' && bytes[1] == 'd') {
    signature.algorithm = MinisignSignature::Algorithm::Legacy;
  } else {
    return malformed(2, t::kUnknownAlgorithm);
  }
  std::memcpy(signature.keyId.data(), bytes + 2, signature.keyId.size());
  std::memcpy(signature.signature.data(), bytes + 2 + signature.keyId.size(), signature.signature.size());

  if (missing(2)) return malformed(3, t::kMissingLine);
  if (!lines[2].text.starts_with(kTrustedComment)) return malformed(3, t::kExpectedTrustedComment);
  signature.trustedComment = lines[2].text.substr(kTrustedComment.size());

  if (missing(3)) return malformed(4, t::kMissingLine);
  const auto global = decodeBase64Line(lines[3].text, kGlobalSignatureBytes);
  if (!global) return malformed(4, t::kBadGlobalSignature);
  std::memcpy(signature.globalSignature.data(), global->data(), signature.globalSignature.size());

  for (std::size_t i = 4; i < lines.size(); ++i) {
    if (!isBlankLine(lines[i].text)) return malformed(lines[i].number, t::kExtraText);
  }
  return {signature, {}};
}

}  // namespace release
