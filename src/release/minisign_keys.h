// The maker's public keys, read from a key file of one or more minisign public
// keys (two while the maker rotates: two "minisign.pub" files one after the other).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace release {

// The 8 bytes that name a key in its signatures.
using KeyId = std::array<unsigned char, 8>;

struct MinisignKey {
  KeyId id{};
  std::array<unsigned char, 32> publicKey{};  // Ed25519
};

struct KeyFileReading {
  std::vector<MinisignKey> keys;  // in the file's order; none when the text is malformed
  std::string error;              // the operator's words when the text is malformed; empty otherwise
};

// Each key is an "untrusted comment: ..." line followed by its base64 line
// (algorithm "Ed", key id, Ed25519 key); blank lines between keys are ignored.
// A text without keys, a key id given twice or any other line makes the whole
// text malformed: a damaged key file must not quietly trust fewer keys.
KeyFileReading readMinisignKeys(std::string_view text);

// The key id as minisign prints it: upper-case hexadecimal digits without
// leading zeros, the bytes read as one little-endian number.
std::string keyIdText(const KeyId& id);

}  // namespace release
