// The installation's text files: Windows-1252 with CR LF on disk, UTF-8 in the program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "support/read_file.h"
#include "support/scratch_folder.h"
#include "sysutil/text_file.h"

namespace {

namespace fs = std::filesystem;

class TextFileTest : public testing::Test {
 protected:
  void writeBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

  testsupport::ScratchFolder dir_{"text_file"};
};

TEST_F(TextFileTest, WritesCp1252WithCrLfAfterEveryLineAndNoBom) {
  const fs::path file = dir_ / "terminal.txt";
  sysutil::writeTextLines(file, {"Hist\xC3\xB3rico", "\xE2\x82\xAC 5", "\xC5\x82\xF0\x9F\x98\x80", ""});
  EXPECT_EQ(testsupport::readFile(file), "Hist\xF3rico\r\n\x80 5\r\n??\r\n\r\n");
}

TEST_F(TextFileTest, NoLinesGiveAnEmptyFile) {
  const fs::path file = dir_ / "vazio.txt";
  sysutil::writeTextLines(file, {});
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(TextFileTest, ReplacesALongerExistingFile) {
  const fs::path file = dir_ / "servidor.txt";
  writeBytes(file, std::string(1000, 'x'));
  sysutil::writeTextLines(file, {"Pronto"});
  EXPECT_EQ(testsupport::readFile(file), "Pronto\r\n");
}

TEST_F(TextFileTest, WriteFailureThrowsWithTheSystemText) {
  const fs::path file = dir_ / "falta" / "LiberaUpdate.txt";
  try {
    sysutil::writeTextLines(file, {"Pronto"});
    FAIL() << "no exception";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ENOENT);
    EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
  }
  EXPECT_THROW(sysutil::writeTextLines(dir_.path(), {"x"}), std::system_error);  // a folder is not a file
}

TEST_F(TextFileTest, ReadFailureThrows) {
  EXPECT_THROW(sysutil::readTextLines(dir_ / "missing.txt"), std::system_error);
  EXPECT_THROW(sysutil::readText(dir_ / "missing.txt"), std::system_error);
}

TEST_F(TextFileTest, WrittenLinesReadBack) {
  const fs::path file = dir_ / "roundtrip.txt";
  const std::vector<std::string> lines = {"S\xC3\xA3o Paulo", "", "  espa\xC3\xA7os  ", "\xE2\x82\xAC"};
  sysutil::writeTextLines(file, lines);
  EXPECT_EQ(sysutil::readTextLines(file), lines);
}

struct SplitCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class ReadTextLines : public TextFileTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(ReadTextLines, SplitsAndDecodes) {
  const fs::path file = dir_ / "lines.txt";
  writeBytes(file, GetParam().bytes);
  EXPECT_EQ(sysutil::readTextLines(file), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadTextLines,
    testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"NoLineEnd", "Servidor", {"Servidor"}},
                    SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}}, SplitCase{"Lf", "a\nb", {"a", "b"}},
                    SplitCase{"Cr", "a\rb\r", {"a", "b"}}, SplitCase{"Mixed", "a\r\n\nb\r\rc", {"a", "", "b", "", "c"}},
                    SplitCase{"LfCrIsTwoLineEnds", "a\n\rb", {"a", "", "b"}}, SplitCase{"OnlyALineEnd", "\r\n", {""}},
                    SplitCase{"Utf8Kept", "Hist\xC3\xB3rico\r\n", {"Hist\xC3\xB3rico"}},
                    SplitCase{"InvalidUtf8IsCp1252", "Hist\xF3rico\r\n\x80\r\n", {"Hist\xC3\xB3rico", "\xE2\x82\xAC"}},
                    SplitCase{"Utf8Bom", "\xEF\xBB\xBFServidor\r\n", {"Servidor"}},
                    SplitCase{"Utf16LittleEndianBom",
                              std::string("\xFF\xFEO\0l\0\xE1\0\r\0\n\0=\xD8\0\xDE", 16),
                              {"Ol\xC3\xA1", "\xF0\x9F\x98\x80"}},
                    SplitCase{"Utf16BigEndianBom", std::string("\xFE\xFF\0O\0l\x20\xAC", 8), {"Ol\xE2\x82\xAC"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST_F(TextFileTest, ReadTextKeepsLineEnds) {
  const fs::path file = dir_ / "whole.txt";
  writeBytes(file, "a\r\nb\xE9\n");
  EXPECT_EQ(sysutil::readText(file), "a\r\nb\xC3\xA9\n");
}

}  // namespace
