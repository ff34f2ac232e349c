#include "window/password_cipher.h"

#include <cstdio>

namespace window {
namespace {

constexpr std::size_t kAlphabetSize = 62;

bool isAsciiLetterOrDigit(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Printable for a message: the character itself when it is plain ASCII, else its byte value.
std::string describe(unsigned char c) {
  char text[32];
  if (c > ' ' && c < 0x7F) {
    std::snprintf(text, sizeof text, "'%c'", c);
  } else {
    std::snprintf(text, sizeof text, "byte 0x%02X", c);
  }
  return text;
}

void checkPermutation(std::string_view alphabet, const char* which) {
  const std::string name = std::string(which) + " alphabet";
  if (alphabet.empty()) throw InvalidCipherAlphabet(name + " is empty");
  std::array<int, 256> firstPosition{};
  firstPosition.fill(-1);
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    const auto c = static_cast<unsigned char>(alphabet[i]);
    if (!isAsciiLetterOrDigit(c)) {
      throw InvalidCipherAlphabet(name + ": " + describe(c) + " at position " + std::to_string(i + 1) +
                                  " is not an ASCII letter or digit");
    }
    if (firstPosition[c] >= 0) {
      throw InvalidCipherAlphabet(name + ": " + describe(c) + " appears twice (positions " +
                                  std::to_string(firstPosition[c] + 1) + " and " + std::to_string(i + 1) + ")");
    }
    firstPosition[c] = static_cast<int>(i);
  }
  for (int c = 0; c < 256; ++c) {
    if (isAsciiLetterOrDigit(static_cast<unsigned char>(c)) && firstPosition[static_cast<std::size_t>(c)] < 0) {
      throw InvalidCipherAlphabet(name + ": " + describe(static_cast<unsigned char>(c)) + " is missing");
    }
  }
  // Each of the 62 characters once and nothing else: the length is 62 too.
}

}  // namespace

PasswordCipher::PasswordCipher(std::string_view sourceAlphabet, std::string_view targetAlphabet) {
  checkPermutation(sourceAlphabet, "source");
  checkPermutation(targetAlphabet, "target");
  for (std::size_t c = 0; c < substitution_.size(); ++c) substitution_[c] = static_cast<unsigned char>(c);
  for (std::size_t i = 0; i < kAlphabetSize; ++i) {
    substitution_[static_cast<unsigned char>(sourceAlphabet[i])] = static_cast<unsigned char>(targetAlphabet[i]);
  }
}

PasswordCipher PasswordCipher::withDefaultAlphabets() {
  return PasswordCipher(kDefaultSourceAlphabet, kDefaultTargetAlphabet);
}

std::string PasswordCipher::DescriptografaSenha(std::string_view Str) const {
  // One pass over the input as it was: a replaced character is never looked up again.
  std::string decoded(Str);
  for (char& c : decoded) c = static_cast<char>(substitution_[static_cast<unsigned char>(c)]);
  return decoded;
}

}  // namespace window
