// Conversions between the program's UTF-8 and the Windows-1252 bytes of the installation's files.
#include <gtest/gtest.h>

#include <string>

#include "sysutil/codepage.h"

namespace {

// The name ends up in the generated test's name, so it must be unique and made of letters, digits
// or underscores. The texts are std::string, not const char*, so that a case built with an
// explicit length keeps an embedded NUL.
struct Cp1252Case {
  const char* name;
  std::string utf8;
  std::string cp1252;
};

class Utf8ToCp1252 : public testing::TestWithParam<Cp1252Case> {};

TEST_P(Utf8ToCp1252, GivesTheCodePageBytes) { EXPECT_EQ(sysutil::utf8ToCp1252(GetParam().utf8), GetParam().cp1252); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ToCp1252,
    testing::Values(
        Cp1252Case{"Empty", "", ""},
        Cp1252Case{"Ascii", "Servidor 01", "Servidor 01"},
        Cp1252Case{"Accents", "Hist\xC3\xB3rico Instala\xC3\xA7\xC3\xA3o", "Hist\xF3rico Instala\xE7\xE3o"},
        Cp1252Case{"EuroSignTakesTheC1Slot", "\xE2\x82\xAC 10", "\x80 10"},
        Cp1252Case{"QuotesAndDashes", "\xE2\x80\x9C" "a" "\xE2\x80\x9D \xE2\x80\x94 \xC5\xA0", "\x93" "a" "\x94 \x97 \x8A"},
        Cp1252Case{"PolishLetterIsOneQuestionMark", "\xC5\x82" "\xC3\xB3" "d\xC5\xBA", "?\xF3" "d?"},
        Cp1252Case{"EmojiIsOneQuestionMark", "ok \xF0\x9F\x98\x80!", "ok ?!"},
        Cp1252Case{"CjkIsOneQuestionMarkPerCharacter", "\xE4\xB8\xAD\xE6\x96\x87", "??"},
        Cp1252Case{"UnassignedSlotsRoundTripAsC1Controls", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "\x81\x8D\x8F\x90\x9D"},
        Cp1252Case{"InvalidBytesBecomeQuestionMarks", "a\xFF" "b\xC3", "a?b?"},
        Cp1252Case{"EmbeddedNulKept", std::string("a\0b", 3), std::string("a\0b", 3)}),
    // clang-format on
    [](const testing::TestParamInfo<Cp1252Case>& info) { return std::string(info.param.name); });

TEST(Cp1252ToUtf8, EveryByteDecodesAndRoundTrips) {
  std::string all;
  // The counter is an int because an 8-bit type could not reach 256 and the loop would not end.
  for (int value = 0; value < 256; ++value) all += static_cast<char>(value);
  const std::string utf8 = sysutil::cp1252ToUtf8(all);
  EXPECT_TRUE(sysutil::isValidUtf8(utf8));
  // One character per byte, the NUL and the five unassigned slots included, so nothing was dropped
  // or merged on the way.
  EXPECT_EQ(sysutil::utf8Length(utf8), 256u);
  EXPECT_EQ(sysutil::utf8ToCp1252(utf8), all);
}

TEST(Cp1252ToUtf8, DecodesTheCharactersOfTheCodePage) {
  // F3 is U+00F3 and becomes C3 B3, 80 is the euro sign U+20AC and becomes E2 82 AC, and the
  // unassigned 81 becomes the control U+0081, C2 81.
  EXPECT_EQ(sysutil::cp1252ToUtf8("Hist\xF3rico \x80 \x93x\x94 \x81"),
            "Hist\xC3\xB3rico \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC2\x81");
}

TEST(IsValidUtf8, AcceptsWellFormedAndRejectsEveryMalformedShape) {
  // The last three sit on the edges of the allowed ranges: U+10FFFF, U+D7FF just below the
  // surrogates and U+E000 just above them.
  const char* valid[] = {"",
                         "abc",
                         "Hist\xC3\xB3rico",
                         "\xE2\x82\xAC",
                         "\xF0\x9F\x98\x80",
                         "\xF4\x8F\xBF\xBF",
                         "\xED\x9F\xBF",
                         "\xEE\x80\x80"};
  for (const char* text : valid) EXPECT_TRUE(sysutil::isValidUtf8(text)) << testing::PrintToString(text);

  // Several are one step past a valid neighbour: F4 90 80 80 follows F4 8F BF BF, and ED A0 80
  // follows ED 9F BF.
  const char* invalid[] = {
      "\xC0\x80",          // overlong NUL
      "\xC1\xBF",          // overlong two-byte
      "\xE0\x9F\xBF",      // overlong three-byte
      "\xF0\x8F\xBF\xBF",  // overlong four-byte
      "\xED\xA0\x80",      // high surrogate
      "\xED\xBF\xBF",      // low surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xF5\x80\x80\x80",  // lead byte never used
      "\x80",              // lone continuation byte
      "\xC3",              // cut at the end
      "\xE2\x82",          // cut at the end
      "\xC3(",             // continuation missing
      "Hist\xF3rico",      // Windows-1252 text
  };
  for (const char* text : invalid) EXPECT_FALSE(sysutil::isValidUtf8(text)) << testing::PrintToString(text);
}

TEST(DecodeFileText, KeepsUtf8AndTakesAnythingElseAsCp1252) {
  EXPECT_EQ(sysutil::decodeFileText("Hist\xC3\xB3rico"), "Hist\xC3\xB3rico");
  EXPECT_EQ(sysutil::decodeFileText("Hist\xF3rico"), "Hist\xC3\xB3rico");
  // One stray byte makes the whole text Windows-1252, the valid-looking pair included.
  EXPECT_EQ(sysutil::decodeFileText("\xC3\xB3 \xE9"), "\xC3\x83\xC2\xB3 \xC3\xA9");
}

TEST(Utf8Length, CountsCharactersNotBytes) {
  EXPECT_EQ(sysutil::utf8Length(""), 0u);
  EXPECT_EQ(sysutil::utf8Length("abc"), 3u);
  EXPECT_EQ(sysutil::utf8Length("Hist\xC3\xB3rico"), 9u);
  EXPECT_EQ(sysutil::utf8Length("\xE2\x82\xAC\xF0\x9F\x98\x80"), 2u);
  // The literal is split because "\xFEb" would be read as one longer hex escape.
  EXPECT_EQ(sysutil::utf8Length("a\xFF\xFE"
                                "b"),
            4u);  // each stray byte counts as one
}

TEST(Utf8Left, CutsBetweenCharacters) {
  // Seven characters in 13 bytes: S, a two-byte letter, o, a blank, the three-byte euro sign, a
  // four-byte emoji and x.
  const std::string text = "S\xC3\xA3o \xE2\x82\xAC\xF0\x9F\x98\x80x";
  EXPECT_EQ(sysutil::utf8Left(text, 0), "");
  EXPECT_EQ(sysutil::utf8Left(text, 2), "S\xC3\xA3");
  EXPECT_EQ(sysutil::utf8Left(text, 5), "S\xC3\xA3o \xE2\x82\xAC");
  EXPECT_EQ(sysutil::utf8Left(text, 6), "S\xC3\xA3o \xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(sysutil::utf8Left(text, 7), text);
  // A count beyond the end gives the whole text.
  EXPECT_EQ(sysutil::utf8Left(text, 100), text);
}

}  // namespace
