// Decoder of the installation's enciphered values (portal parameters, the
// local database password): a one-to-one substitution of letters and digits.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace window {

// The pair the installation's stored values were enciphered with, unless the
// installation's settings name another pair.
inline constexpr std::string_view kDefaultSourceAlphabet =
    "5Mzu8SaTD6kPtdyn0lxKYmXBZN79bUQR2CjEAL4gVpcs1fqJeoWi3IvOHGrFhw";
inline constexpr std::string_view kDefaultTargetAlphabet =
    "xEVhWJp8zmk9aygY25LOK0v76INboBGZXn4sCl3uHPMU1iAcDtFfqdSrwQjeTR";

// A substitution pair that is not two permutations of the 62 letters and digits.
class InvalidCipherAlphabet : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class PasswordCipher {
 public:
  // Throws InvalidCipherAlphabet naming the alphabet and the character at fault
  // unless each text holds every ASCII letter and digit exactly once.
  PasswordCipher(std::string_view sourceAlphabet, std::string_view targetAlphabet);

  static PasswordCipher withDefaultAlphabets();

  // Each letter or digit of `Str` becomes the target character at its position
  // in the source alphabet; every other character stays as it is. Never fails.
  std::string DescriptografaSenha(std::string_view Str) const;

 private:
  std::array<unsigned char, 256> substitution_{};
};

}  // namespace window
