#include "journal/error_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using journal::ErrorList;
using Lines = std::vector<std::string>;

const std::string kSeparator(41, '-');

TEST(ErrorList, EachEntryBeginsWithTheSeparatorLine) {
  ErrorList errors;
  errors.addEntry("Erro ao Baixar o Arquivo: Quelix.7z");
  errors.addEntry("Erro no script 000351", "Table 'quelix.x' doesn't exist");
  EXPECT_EQ(errors.lines(), (Lines{kSeparator, "Erro ao Baixar o Arquivo: Quelix.7z", kSeparator,
                                   "Erro no script 000351", "Table 'quelix.x' doesn't exist"}));
  EXPECT_EQ(errors.text(), kSeparator + "\r\nErro ao Baixar o Arquivo: Quelix.7z\r\n" + kSeparator +
                               "\r\nErro no script 000351\r\nTable 'quelix.x' doesn't exist\r\n");

  errors.clear();
  EXPECT_TRUE(errors.lines().empty());
  EXPECT_EQ(errors.text(), "");
}

TEST(ErrorList, LineBreaksInsideAMessageStartNewLines) {
  struct Case {
    std::string added;
    Lines expected;
  };
  const Case cases[] = {
      {"", {""}},
      {"uma linha", {"uma linha"}},
      {"primeira\r\nsegunda", {"primeira", "segunda"}},
      {"primeira\nsegunda\rterceira", {"primeira", "segunda", "terceira"}},
      {"com quebra no fim\r\n", {"com quebra no fim"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\n", {""}},
  };
  for (const Case& c : cases) {
    ErrorList errors;
    errors.addLine(c.added);
    EXPECT_EQ(errors.lines(), c.expected) << "added \"" << c.added << "\"";
  }
}

TEST(ErrorList, EmptyMeansNothingButBlanksAndLineBreaks) {
  struct Case {
    Lines added;
    bool emptyTrimmed;
  };
  const Case cases[] = {
      {{}, true}, {{""}, true}, {{"", "   ", "\t"}, true}, {{kSeparator}, false}, {{"", "  x  "}, false},
  };
  for (const Case& c : cases) {
    ErrorList errors;
    for (const std::string& line : c.added) errors.addLine(line);
    EXPECT_EQ(errors.isEmptyTrimmed(), c.emptyTrimmed) << "with " << c.added.size() << " lines";
  }
}

}  // namespace
