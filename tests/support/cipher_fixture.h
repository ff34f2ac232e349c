// The enciphering direction of the installation's substitution, which the
// program never needs: tests use it to build stored values to decode.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// Each character found in `targetAlphabet` becomes the character at the same
// position of `sourceAlphabet`; every other character stays.
inline std::string encipherForTest(std::string_view plain, std::string_view sourceAlphabet,
                                   std::string_view targetAlphabet) {
  std::string enciphered(plain);
  for (char& c : enciphered) {
    const std::size_t position = targetAlphabet.find(c);
    if (position != std::string_view::npos) c = sourceAlphabet[position];
  }
  return enciphered;
}

}  // namespace testsupport
