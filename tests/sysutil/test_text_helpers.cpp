#include "sysutil/text_helpers.h"

#include <gtest/gtest.h>

namespace {

struct DigitsCase {
  const char* text;
  const char* digits;
};

TEST(DeixaSoNumero, KeepsOnlyTheDigitsInOrder) {
  const DigitsCase cases[] = {
      {"01/02/03", "010203"}, {"R$ 1,50", "150"}, {"sem dígitos", ""}, {"", ""}, {"23:59:50", "235950"},
  };
  for (const auto& c : cases) EXPECT_EQ(sysutil::DeixaSoNumero(c.text), c.digits) << c.text;
}

struct PadCase {
  const char* text;
  const char* filler;
  int size;
  const char* expected;
};

TEST(CompletaStringsEsquerda, FillsOnTheLeftAndNeverCuts) {
  const PadCase cases[] = {
      {"7", "0", 3, "007"},    {"7", "0", 4, "0007"}, {"12345", "0", 3, "12345"},
      {"12", "0", 0, "12"},    {"12", "0", -5, "12"}, {"", "0", 2, "00"},
      {"7", "ab", 4, "abab7"}, {"7", "", 3, "7"},     {"ção", "0", 5, "00ção"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sysutil::CompletaStringsEsquerda(c.text, c.filler, c.size), c.expected)
        << c.text << " / " << c.filler << " / " << c.size;
  }
}

struct CaseFoldCase {
  const char* text;
  const char* lower;
  const char* upper;
};

// Only A-Z and a-z change: the bytes around them ('@', '[', '`', '{') and the
// UTF-8 bytes of accented letters stay, whatever the process locale says.
TEST(AsciiCase, FoldsOnlyTheAsciiLetters) {
  const CaseFoldCase cases[] = {
      {"Servicos.PastaScripts", "servicos.pastascripts", "SERVICOS.PASTASCRIPTS"},
      {"@AZ[`az{", "@az[`az{", "@AZ[`AZ{"},
      {"AÇÃO ação", "aÇÃo ação", "AÇÃO AçãO"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sysutil::lowerAscii(std::string_view(c.text)), c.lower) << c.text;
    EXPECT_EQ(sysutil::upperAscii(std::string_view(c.text)), c.upper) << c.text;
  }
}

struct SameTextCase {
  const char* left;
  const char* right;
  bool same;
};

TEST(AsciiCase, EqualityIgnoresOnlyTheCaseOfAsciiLetters) {
  const SameTextCase cases[] = {
      {"/Automatico", "/automatico", true},
      {"Location:", "location:", true},
      {"", "", true},
      {"Dravon.exe", "DRAVON.EXE", true},
      {"ação", "AÇÃO", false},
      {"@", "`", false},
      {"[", "{", false},
      {"abc", "abcd", false},
      {"abcd", "abc", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sysutil::equalsIgnoringAsciiCase(c.left, c.right), c.same) << c.left << " / " << c.right;
  }
}

TEST(Trimmed, RemovesBlanksAndLineBreaksAtBothEnds) {
  EXPECT_EQ(sysutil::trimmed("  \r\n abc d \t\r\n"), "abc d");
  EXPECT_EQ(sysutil::trimmed(" \r\n "), "");
  EXPECT_EQ(sysutil::trimmed("x"), "x");
}

}  // namespace

namespace {

TEST(ToInteger, ReadsWhatTheSuiteReadsAndRefusesTheRest) {
  EXPECT_EQ(sysutil::toInteger("000405"), 405);
  EXPECT_EQ(sysutil::toInteger("-7"), -7);
  EXPECT_EQ(sysutil::toInteger("+12"), 12);
  for (const char* bad : {"", "abc", "12a", " 12", "1-2", "-", "99999999999999999999"}) {
    try {
      sysutil::toInteger(bad);
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()), std::string("'") + bad + "' is not a valid integer value");
    }
  }
}

TEST(SixDigits, PadsWithZerosAndNeverCuts) {
  EXPECT_EQ(sysutil::sixDigits(405), "000405");
  EXPECT_EQ(sysutil::sixDigits(0), "000000");
  EXPECT_EQ(sysutil::sixDigits(1234567), "1234567");
}

struct PathCase {
  const char* path;
  const char* part;
};

// One helper splits the catalogue's Windows paths, the host paths of processes
// and the command line's program alike.
TEST(FileNamePart, TakesWhatFollowsTheLastSeparatorOfEitherKind) {
  const PathCase cases[] = {
      {"C:\\VOZUzavevoz\\Quelix\\Quelix.exe", "Quelix.exe"},
      {"/opt/suite/drive_c/VIVOve.exe", "VIVOve.exe"},
      {"C:\\VOZUzavevoz/Quelix\\Relatorios", "Relatorios"},
      {"C:Quelix.exe", "Quelix.exe"},
      {"Quelix.exe", "Quelix.exe"},
      {"C:\\VOZUzavevoz\\", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sysutil::fileNamePart(c.path), c.part) << c.path;
}

}  // namespace
