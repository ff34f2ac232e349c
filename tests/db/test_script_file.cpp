// The runner's fast file reading gives the same text as the program's own
// text file reading, on every kind of bytes a script file may hold.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "db/script_file.h"
#include "support/scratch_folder.h"
#include "sysutil/text_file.h"

namespace {

struct FileCase {
  const char* name;
  std::string bytes;
  std::string text;  // what both readers give
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class ScriptFileCases : public ::testing::TestWithParam<FileCase> {};

TEST_P(ScriptFileCases, ReadsAsTheProgramsTextFilesAre) {
  const testsupport::ScratchFolder scratch;
  const auto file = scratch / "script_file.sql";
  std::ofstream(file, std::ios::binary) << GetParam().bytes;
  const std::string fast = db::readScriptFile(file);
  const std::string reference = sysutil::readText(file);
  std::filesystem::remove(file);
  EXPECT_EQ(fast, reference);
  EXPECT_EQ(fast, GetParam().text);
}

const std::string kLongAscii(100, 'x');

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptFileCases,
    ::testing::Values(
        FileCase{"empty", "", ""}, FileCase{"ASCII", "SELECT 1;\r\n", "SELECT 1;\r\n"},
        FileCase{"UTF-8 of two, three and four bytes", "'a\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80'",
                 "'a\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80'"},
        FileCase{"UTF-8 byte order mark dropped", "\xEF\xBB\xBFSELECT '\xC3\xA9';", "SELECT '\xC3\xA9';"},
        FileCase{"Windows-1252 letters and the euro sign", "'P\xE3o' -- \x80" + kLongAscii,
                 "'P\xC3\xA3o' -- \xE2\x82\xAC" + kLongAscii},
        FileCase{"UTF-8 that breaks off at the end is Windows-1252", kLongAscii + "\xC3", kLongAscii + "\xC3\x83"},
        FileCase{"overlong form is Windows-1252", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        FileCase{"encoded surrogate is Windows-1252", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        // A few bytes from 0x80 on among long ASCII runs grow the text by
        // little; a text of many of them grows by more than its length.
        FileCase{"Windows-1252 bytes scattered in a long text",
                 "\x93" + kLongAscii + "\xE9\xE7" + kLongAscii + kLongAscii + "a\x80" + kLongAscii + "\xFF",
                 "\xE2\x80\x9C" + kLongAscii + "\xC3\xA9\xC3\xA7" + kLongAscii + kLongAscii + "a\xE2\x82\xAC" +
                     kLongAscii + "\xC3\xBF"},
        FileCase{"Windows-1252 text of bytes from 0x80 only", std::string(300, '\xE9') + "\x80",
                 [] {
                   std::string text;
                   for (int i = 0; i < 300; ++i) text += "\xC3\xA9";
                   return text + "\xE2\x82\xAC";
                 }()},
        FileCase{"UTF-8 byte order mark before Windows-1252", "\xEF\xBB\xBF" + kLongAscii + "\xE9",
                 kLongAscii + "\xC3\xA9"},
        FileCase{"UTF-16 with its byte order mark",
                 std::string("\xFF\xFE"
                             "S\0E\0L\0",
                             8),
                 "SEL"}));

}  // namespace
