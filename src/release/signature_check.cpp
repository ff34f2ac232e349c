/*
 * Decides whether a text or a file was signed by one of the given minisign keys and reports the
 * outcome as a verdict. Both entry points start libsodium, parse the signature and find its key
 * before they look at the content, so a malformed signature or an unknown key is reported even
 * when the signed file cannot be read. The signature's algorithm then picks the bytes to check:
 * the content itself for legacy, otherwise its BLAKE2b-512 digest. The two routes meet in
 * checkContent, which goes on to the trusted comment only once the content's own signature holds.
 */
#include "release/signature_check.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <variant>
#include <vector>

#include "release/minisign_signature.h"
#include "release/signature_texts.h"

namespace release {
namespace {

namespace t = signature_texts;

using Blake2b512 = std::array<unsigned char, crypto_generichash_BYTES_MAX>;

// Must come before the other libsodium calls. sodium_init returns 1 when the library is already
// started, so repeating this for each verification is harmless; only a negative result is a
// failure.
void requireSodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium indisponível");
}

SignatureCheck refused(SignatureVerdict verdict, std::string message) { return {verdict, {}, std::move(message)}; }

SignatureCheck unreadable(const std::filesystem::path& hostFile) {
  // u8string yields char8_t, which std::string does not accept directly; copying the units keeps
  // the path in UTF-8 whatever the platform's narrow encoding.
  const std::u8string name = hostFile.u8string();
  return refused(SignatureVerdict::UnreadableFile, t::kUnreadableFile + std::string(name.begin(), name.end()));
}

// The key among the trusted ones that made the signature.
const MinisignKey* signingKey(const MinisignSignature& signature, std::span<const MinisignKey> trustedKeys) {
  // The id only selects a key and proves nothing by itself; the proof is left to signs. The
  // returned pointer refers into the caller's span, which must outlive it.
  const auto key = std::find_if(trustedKeys.begin(), trustedKeys.end(),
                                [&](const MinisignKey& trusted) { return trusted.id == signature.keyId; });
  return key == trustedKeys.end() ? nullptr : &*key;
}

bool signs(const MinisignKey& key, const std::array<unsigned char, 64>& signature, const unsigned char* message,
           std::size_t size) {
  return crypto_sign_verify_detached(signature.data(), message, size, key.publicKey.data()) == 0;
}

// The global signature covers the content's signature followed by the trusted
// comment: an old signature cannot be given a new comment.
SignatureCheck checkTrustedComment(const MinisignKey& key, const MinisignSignature& signature) {
  // The order is part of what was signed: the 64 signature bytes first, then the comment. A
  // 20-byte comment gives 84 covered bytes.
  std::vector<unsigned char> covered(signature.signature.begin(), signature.signature.end());
  covered.insert(covered.end(), signature.trustedComment.begin(), signature.trustedComment.end());
  if (!signs(key, signature.globalSignature, covered.data(), covered.size())) {
    return refused(SignatureVerdict::BadTrustedComment, t::kBadTrustedComment);
  }
  // The one place that yields Verified and hands out the comment, reached after both signatures
  // have held.
  return {SignatureVerdict::Verified, signature.trustedComment, {}};
}

// The content's own signature, given the content (legacy) or its digest (prehashed).
SignatureCheck checkContent(const MinisignKey& key, const MinisignSignature& signature,
                            const unsigned char* signedBytes, std::size_t size) {
  if (!signs(key, signature.signature, signedBytes, size)) {
    return refused(SignatureVerdict::BadFileSignature, t::kBadFileSignature);
  }
  return checkTrustedComment(key, signature);
}

struct ReadSignature {
  MinisignSignature signature;
  // Borrowed from the trusted keys passed by the caller, not owned.
  const MinisignKey* key = nullptr;
};

// The signature read and its key found; otherwise the refusal.
std::variant<ReadSignature, SignatureCheck> readAndFindKey(std::string_view signatureText,
                                                           std::span<const MinisignKey> trustedKeys) {
  SignatureReading reading = readMinisignSignature(signatureText);
  if (!reading.signature) return refused(SignatureVerdict::Malformed, reading.error);
  const MinisignKey* key = signingKey(*reading.signature, trustedKeys);
  if (key == nullptr) {
    return refused(SignatureVerdict::UnknownKey, t::kUnknownKey + keyIdText(reading.signature->keyId));
  }
  return ReadSignature{std::move(*reading.signature), key};
}

Blake2b512 digestOfText(std::string_view content) {
  Blake2b512 digest{};
  // The null key of length 0 selects plain, unkeyed hashing. The output length enters the BLAKE2b
  // computation, so a shorter digest would be a different value, not a prefix of this one.
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(content.data()),
                     content.size(), nullptr, 0);
  return digest;
}

// The file's BLAKE2b-512 digest read in pieces; false when it cannot be read whole.
bool digestOfFile(const std::filesystem::path& hostFile, Blake2b512& digest) {
  std::ifstream in(hostFile, std::ios::binary);
  if (!in) return false;
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, digest.size());
  std::vector<char> buffer(1 << 16);
  // The last, short read sets the stream's fail state but gcount still tells how much arrived, so
  // those bytes are hashed before the loop ends. A file of 100000 bytes takes two rounds: 65536,
  // then 34464.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                              static_cast<unsigned long long>(in.gcount()));
  }
  // Reaching the end sets eof and fail, which is normal here; only bad marks a real read error,
  // and a partial digest must not be finalised as if it were the file's.
  if (in.bad()) return false;
  crypto_generichash_final(&state, digest.data(), digest.size());
  return true;
}

SignatureCheck checkLegacyFile(const std::filesystem::path& hostFile, const ReadSignature& read) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(hostFile, error);
  if (error) return unreadable(hostFile);
  // Measured before the buffer is allocated, so the limit also bounds the memory taken. A file of
  // exactly 64 MB is still accepted.
  if (size > static_cast<std::uintmax_t>(kLegacyFileLimit)) {
    return refused(SignatureVerdict::LegacyFileTooLarge,
                   t::kLegacyTooLarge + std::to_string(kLegacyFileLimit / (1024 * 1024)) + t::kLegacyTooLargeEnd);
  }
  std::ifstream in(hostFile, std::ios::binary);
  std::vector<unsigned char> content(static_cast<std::size_t>(size));
  // The test that follows depends on its order: gcount has to be compared before peek is called,
  // because peek is itself an unformatted read and resets gcount.
  in.read(reinterpret_cast<char*>(content.data()), static_cast<std::streamsize>(content.size()));
  // A file that changed its length meanwhile is not the file that was measured.
  if (!in || in.gcount() != static_cast<std::streamsize>(size) || in.peek() != std::ifstream::traits_type::eof()) {
    return unreadable(hostFile);
  }
  return checkContent(*read.key, read.signature, content.data(), content.size());
}

}  // namespace

SignatureCheck verifySignedText(std::string_view content, std::string_view signatureText,
                                std::span<const MinisignKey> trustedKeys) {
  requireSodium();
  auto found = readAndFindKey(signatureText, trustedKeys);
  if (auto* refusal = std::get_if<SignatureCheck>(&found)) return std::move(*refusal);
  const ReadSignature& read = std::get<ReadSignature>(found);
  if (read.signature.algorithm == MinisignSignature::Algorithm::Legacy) {
    return checkContent(*read.key, read.signature, reinterpret_cast<const unsigned char*>(content.data()),
                        content.size());
  }
  // The digest's 64 bytes are themselves the message of the Ed25519 check, so the content's length
  // no longer matters there.
  const Blake2b512 digest = digestOfText(content);
  return checkContent(*read.key, read.signature, digest.data(), digest.size());
}

SignatureCheck verifySignedFile(const std::filesystem::path& hostFile, std::string_view signatureText,
                                std::span<const MinisignKey> trustedKeys) {
  requireSodium();
  auto found = readAndFindKey(signatureText, trustedKeys);
  if (auto* refusal = std::get_if<SignatureCheck>(&found)) return std::move(*refusal);
  const ReadSignature& read = std::get<ReadSignature>(found);
  if (read.signature.algorithm == MinisignSignature::Algorithm::Legacy) return checkLegacyFile(hostFile, read);
  Blake2b512 digest{};
  if (!digestOfFile(hostFile, digest)) return unreadable(hostFile);
  return checkContent(*read.key, read.signature, digest.data(), digest.size());
}

}  // namespace release
