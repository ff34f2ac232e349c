#include "window/password_cipher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/cipher_fixture.h"

namespace {

using testing::HasSubstr;
using window::InvalidCipherAlphabet;
using window::PasswordCipher;

const std::string kLettersAndDigits = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A pair easy to follow by hand: the target is the source moved one place on.
const std::string kShiftedByOne = kLettersAndDigits.substr(1) + kLettersAndDigits.substr(0, 1);

TEST(PasswordCipher, DecodesWhatTheDefaultPairEnciphered) {
  const PasswordCipher cipher = PasswordCipher::withDefaultAlphabets();
  const std::string plainTexts[] = {"192.168.0.10", "portal_usuario", "S3nh@-F0rte!", "zZ9aA0", kLettersAndDigits};
  for (const std::string& plain : plainTexts) {
    const std::string stored =
        testsupport::encipherForTest(plain, window::kDefaultSourceAlphabet, window::kDefaultTargetAlphabet);
    EXPECT_EQ(cipher.DescriptografaSenha(stored), plain) << "stored " << stored;
  }
}

TEST(PasswordCipher, TheDefaultPairActuallyEnciphers) {
  // A pair that maps every character to itself would let stored secrets through in clear.
  const std::string stored =
      testsupport::encipherForTest(kLettersAndDigits, window::kDefaultSourceAlphabet, window::kDefaultTargetAlphabet);
  std::size_t unchanged = 0;
  for (std::size_t i = 0; i < stored.size(); ++i) unchanged += stored[i] == kLettersAndDigits[i] ? 1 : 0;
  EXPECT_LT(unchanged, 4u);
}

TEST(PasswordCipher, SubstitutesByPositionLookingEachCharacterUpOnce) {
  const PasswordCipher cipher(kLettersAndDigits, kShiftedByOne);
  // "ab" -> "bc": the 'b' made from 'a' is not looked up again (that would give "cc").
  EXPECT_EQ(cipher.DescriptografaSenha("ab"), "bc");
  // Across the runs of lower case, upper case and digits, and the last position to the first.
  EXPECT_EQ(cipher.DescriptografaSenha("zZ9"), "A0a");
}

TEST(PasswordCipher, LeavesEveryOtherCharacterInPlace) {
  const PasswordCipher cipher(kLettersAndDigits, kShiftedByOne);
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"10.0.0.1", "21.1.1.2"},
      {" .-_/@!#$%&*()[]{}:;,?\t", " .-_/@!#$%&*()[]{}:;,?\t"},
      {"ação é Ú", "bçãp é Ú"},  // accented letters keep all their bytes
      {"a-b c", "b-c d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cipher.DescriptografaSenha(c.input), c.expected) << "input \"" << c.input << "\"";
  }
}

TEST(PasswordCipher, RefusesAPairThatIsNotTwoPermutations) {
  std::string repeated = kLettersAndDigits;
  repeated[10] = 'a';  // 'k' gone, 'a' twice
  std::string withHyphen = kLettersAndDigits;
  withHyphen[61] = '-';
  std::string withAccent = kLettersAndDigits.substr(0, 61) + "é";
  struct Case {
    std::string source;
    std::string target;
    std::string named;
  };
  const Case cases[] = {
      {kLettersAndDigits.substr(0, 61), kShiftedByOne, "source alphabet: '9' is missing"},
      {kLettersAndDigits, kShiftedByOne + "x", "target alphabet: 'x' appears twice (positions 23 and 63)"},
      {kLettersAndDigits, repeated, "target alphabet: 'a' appears twice (positions 1 and 11)"},
      {withHyphen, kShiftedByOne, "source alphabet: '-' at position 62 is not an ASCII letter or digit"},
      {kLettersAndDigits, withAccent, "target alphabet: byte 0xC3 at position 62 is not an ASCII letter or digit"},
      {"", kShiftedByOne, "source alphabet is empty"},
      {kLettersAndDigits, "", "target alphabet is empty"},
  };
  for (const Case& c : cases) {
    try {
      PasswordCipher cipher(c.source, c.target);
      ADD_FAILURE() << "accepted a pair that should name: " << c.named;
    } catch (const InvalidCipherAlphabet& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.named));
    }
  }
}

}  // namespace
