// Programs started with CreateProcessW and awaited while the window keeps
// processing messages.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sysutil/command.h"
#include "sysutil/processes.h"
#include "windows/windows_fixtures.h"

namespace {

using namespace windows_test;

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Win32Command, ArgumentsArriveAsGivenThroughWindowsQuoting) {
  ScratchFolder folder;
  const fs::path output = folder.path() / L"arguments.txt";
  const std::vector<std::string> given = {"plain",     "with blank",        "",       "quote\"inside",  "trailing\\",
                                          "C:\\a b\\", "\\\\server\\share", "açúcar", "back\\\\\"slash"};
  std::vector<std::string> arguments = {utf8(helperProgram()), "arguments", utf8(output)};
  arguments.insert(arguments.end(), given.begin(), given.end());
  sysutil::ProgramRun run;
  EXPECT_EQ(sysutil::runProgram(arguments, run), static_cast<int>(given.size()));
  std::string expected;
  for (const std::string& argument : given) expected += argument + "\n";
  EXPECT_EQ(fileText(output), expected);
}

TEST(Win32Command, ExitCodeIsReadInsideWindows) {
  sysutil::ProgramRun run;
  EXPECT_EQ(sysutil::runProgram({utf8(helperProgram()), "exit", "300"}, run), 300);
}

TEST(Win32Command, CommandLineTextRunsToItsEndWhileMessagesAreProcessed) {
  ScratchFolder folder;
  const fs::path output = folder.path() / L"line.txt";
  int pumped = 0;
  sysutil::ExecutarComand(
      "  " + utf8(quoted(helperProgram())) + " arguments \"" + utf8(output) + "\" \"a b\" c\\\"d  \r\n",
      [&] { ++pumped; });
  EXPECT_EQ(fileText(output), "a b\nc\"d\n");

  pumped = 0;
  sysutil::ExecutarComand(utf8(quoted(helperProgram())) + " sleep 400", [&] { ++pumped; });
  EXPECT_GE(pumped, 5);  // polled every 10 ms for 400 ms
}

TEST(Win32Command, MissingProgramFailsWithTheSystemError) {
  ScratchFolder folder;
  const std::string missing = folder.text() + "\\missing.exe";
  try {
    sysutil::ExecutarComand("\"" + missing + "\" x", {});
    FAIL() << "no error";
  } catch (const sysutil::CommandError& error) {
    EXPECT_EQ(error.systemError(), ERROR_FILE_NOT_FOUND);
    EXPECT_STRNE(error.what(), "");  // the system's own text, which differs between Windows and Wine
  }
  EXPECT_THROW(static_cast<void>(sysutil::runProgram({missing}, sysutil::ProgramRun{})), sysutil::CommandError);
  EXPECT_FALSE(sysutil::programAvailable(missing));
  EXPECT_TRUE(sysutil::programAvailable(utf8(helperProgram())));
  EXPECT_TRUE(sysutil::programAvailable("cmd.exe"));
}

TEST(Win32Command, ProgramOutlivingItsBoundIsEnded) {
  ScratchFolder folder;
  const fs::path program = copyHelperAs(folder.path(), L"UpdaterBoundTest.exe");
  sysutil::ProgramRun run;
  run.bound = std::chrono::milliseconds(300);
  try {
    static_cast<void>(sysutil::runProgram({utf8(program), "sleep", "60000"}, run));
    FAIL() << "no error";
  } catch (const sysutil::CommandError& error) {
    EXPECT_EQ(error.systemError(), 0);
  }
  EXPECT_FALSE(sysutil::VerificaAppAberto("UpdaterBoundTest.exe"));
}

}  // namespace

namespace {

// Standard output and error come back apart; a program that writes far more than a
// pipe holds is drained while it runs and never blocks, and what is past the kept
// length is dropped and said so.
TEST(Win32Command, StandardOutputAndErrorAreCollectedWhileTheProgramRuns) {
  std::string output;
  std::string errors;
  bool complete = false;
  sysutil::ProgramRun run;
  run.standardOutput = &output;
  run.errorOutput = &errors;
  run.outputComplete = &complete;
  run.bound = std::chrono::seconds(60);
  EXPECT_EQ(sysutil::runProgram({utf8(helperProgram()), "print", "saida ", "erro ", "3"}, run), 3);
  EXPECT_EQ(output, "saida saida saida ");
  EXPECT_EQ(errors, "erro erro erro ");
  EXPECT_TRUE(complete);

  const std::string line(1000, 'x');
  EXPECT_EQ(sysutil::runProgram({utf8(helperProgram()), "print", line, line, "200"}, run), 3);
  EXPECT_EQ(output.size(), 200u * 1000u);
  EXPECT_EQ(errors.size(), 64u * 1024u);  // standard error keeps its first 64 KiB
  EXPECT_TRUE(complete);                  // output is kept up to 64 MiB
}

}  // namespace
