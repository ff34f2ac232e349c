// Running programs and waiting for them: real child processes, no shell in between.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "scratch.h"
#include "support/scratch_folder.h"
#include "support/suite_programs.h"
#include "sysutil/command.h"

namespace {

using sysutil::CommandError;
using sysutil::ExecutarComand;
using sysutil::runProgram;
using sysutil::splitWindowsCommandLine;
using sysutil_test::readPid;
using testsupport::isRunning;
using testsupport::readFile;
using Arguments = std::vector<std::string>;

// The error ExecutarComand raises, or nothing when it returned normally.
template <typename Command>
std::optional<CommandError> errorOf(const Command& command) {
  try {
    // Being a template, the helper serves both forms of the call, the argument list and the
    // command line text. The empty callback means no messages are processed during the wait.
    ExecutarComand(command, {});
  } catch (const CommandError& error) {
    // Returned as a copy, so the caller can read the code and the message after the handler has
    // ended. Other exception types pass through and fail the test.
    return error;
  }
  return std::nullopt;
}

TEST(ExecutarComand, ProgramThatCannotStartRaisesTheSystemMessage) {
  testsupport::ScratchFolder scratch;
  // The file is created by a plain stream, which sets no execute permission, so starting it must
  // fail with EACCES and not with ENOENT.
  const auto notExecutable = scratch.path() / "7zG.exe";
  { std::ofstream(notExecutable) << "not a program\n"; }

  // An empty argument list counts as a program that was not found, so callers get the same kind of
  // error and no special case.
  const struct {
    Arguments arguments;
    int error;
    const char* message;
  } cases[] = {
      {{"/nonexistent/folder/7zz", "x"}, ENOENT, "No such file or directory"},
      {{"no-such-program-of-the-updater"}, ENOENT, "No such file or directory"},
      {{notExecutable.string()}, EACCES, "Permission denied"},
      {{}, ENOENT, "No such file or directory"},
  };
  for (const auto& c : cases) {
    const auto error = errorOf(c.arguments);
    // front() on an empty vector is undefined, so the case without arguments gets its own label.
    ASSERT_TRUE(error.has_value()) << (c.arguments.empty() ? "(nothing)" : c.arguments.front());
    EXPECT_EQ(error->systemError(), c.error);
    EXPECT_STREQ(error->what(), c.message);
  }

  // The text form must skip the leading blanks and take the quotes off the program name before it
  // tries to start it.
  const auto fromText = errorOf(std::string_view("  \"/nonexistent/Quelix/7zG.exe\" x \"Scripts.7z\"  "));
  ASSERT_TRUE(fromText.has_value());
  EXPECT_STREQ(fromText->what(), "No such file or directory");
}

TEST(ExecutarComand, WindowKeepsProcessingMessagesWhileTheProgramRuns) {
  int messagesProcessed = 0;
  ExecutarComand(Arguments{"sleep", "0.3"}, [&] { ++messagesProcessed; });
  // More than one call shows that the wait comes back to the window repeatedly. The exact number
  // depends on the machine's timing, so it is not checked.
  EXPECT_GT(messagesProcessed, 1);
}

// The text form splits by the Windows rules and starts the program itself: blanks inside
// quotes stay, and what a shell would act on (; > $) reaches the program as plain text.
TEST(ExecutarComand, CommandLineTextReachesTheProgramAsItsArguments) {
  testsupport::ScratchFolder scratch;
  const auto output = scratch.path() / "arguments.txt";
  // WRITE_ARGUMENTS must be a string literal, since it is joined to its neighbours by literal
  // concatenation. In the finished text the fourth word reads say\"hi, which the Windows rules
  // turn into say"hi.
  const std::string commandLine =
      "  \"" WRITE_ARGUMENTS "\" \"" + output.string() + "\" \"a b\" say\\\"hi ; > $HOME x  ";
  ExecutarComand(std::string_view(commandLine), {});
  // One argument per line: the quoted blank survives, the blanks at both ends add no empty
  // argument, and > and $HOME arrive unexpanded.
  EXPECT_EQ(readFile(output), "a b\nsay\"hi\n;\n>\n$HOME\nx\n");
}

TEST(ExecutarComand, ProgramOutlivingTheBoundIsEndedWithWhatItStarted) {
  testsupport::ScratchFolder scratch;
  const std::string folder = scratch.path().string();
  // The shell writes its own pid, starts a sleep in the background, writes that pid too and then
  // waits. This leaves two processes to end, one of which ExecutarComand did not start itself.
  const Arguments arguments{
      "sh", "-c",
      "echo $$ > '" + folder + "/shell'; sleep 60 >/dev/null 2>&1 & echo $! > '" + folder + "/child'; wait"};
  // The window's turn holds the wait until the shell has started its child, so the bound
  // runs out on both however slow the machine is.
  int messagesProcessed = 0;
  const auto waitForTheChild = [&] {
    ++messagesProcessed;
    // The file can exist before its number is complete, so the newline that echo writes last is
    // the sign to go on. The loop gives up after 1000 pauses of 10 ms, about 10 s, and once the
    // newline is there later calls return at once.
    for (int i = 0; i < 1000 && !readFile(scratch.path() / "child").ends_with('\n'); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  try {
    ExecutarComand(arguments, waitForTheChild, std::chrono::milliseconds(300));
    FAIL() << "the program outlived its bound without an error";
  } catch (const CommandError& error) {
    // Zero tells a program that ran out of time from one that could not start, which carries an
    // errno value.
    EXPECT_EQ(error.systemError(), 0);
    // The message names the first argument and gives the bound in seconds: 300 ms reads as 0.3 s.
    EXPECT_STREQ(error.what(), "The program sh did not end within 0.3 s and was ended.");
  }
  EXPECT_GT(messagesProcessed, 0);
  const pid_t shell = readPid(scratch.path() / "shell");
  const pid_t child = readPid(scratch.path() / "child");
  // Without a real pid the checks below would say nothing about the two processes, so the test
  // stops here.
  ASSERT_GT(shell, 0);
  ASSERT_GT(child, 0);
  EXPECT_FALSE(isRunning(shell)) << "the program itself is reaped before the error";
  // The sleep is the shell's child, not the test's, so its end may show a moment later and is
  // waited for.
  EXPECT_TRUE(testsupport::endsSoon(child)) << "what the program started was left running";
}

TEST(RunProgram, GivesTheExitStatusAndPassesOurEnvironment) {
  // Set in the test's own process before the child starts; the second case's script sees the value
  // only if the environment is handed on.
  ASSERT_EQ(::setenv("UPDATER_SYSUTIL_PROBE", "Quelix Servidor", 1), 0);
  // A program ended by a signal has no exit status of its own. It is reported as 128 plus the
  // signal number, so SIGTERM, 15, gives 143.
  const struct {
    Arguments arguments;
    int status;
  } cases[] = {
      {{"sh", "-c", "exit 7"}, 7},
      {{"sh", "-c", "test \"$UPDATER_SYSUTIL_PROBE\" = 'Quelix Servidor'"}, 0},
      {{"sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runProgram(c.arguments, {}), c.status) << c.arguments.back();
  }
  ::unsetenv("UPDATER_SYSUTIL_PROBE");
}

TEST(SplitWindowsCommandLine, FollowsTheWindowsRules) {
  // A pair of backslashes before a quote yields one backslash, and an odd one left over makes the
  // quote literal: a\\\"b becomes a\"b. Backslashes elsewhere stay as they are. A doubled quote
  // inside quotes yields one quote and ends the quoting, which is why "a""b c" splits into a"b and
  // c.
  const struct {
    const char* commandLine;
    Arguments arguments;
  } cases[] = {
      {"", {}},
      {"program.exe \"hello there.txt\"", {"program.exe", "hello there.txt"}},
      {"\"C:\\Program Files\\Quelix\\x.exe\" a  b", {"C:\\Program Files\\Quelix\\x.exe", "a", "b"}},
      // The program name knows no escapes and ends at its closing quote.
      {"\"C:\\dir\\\"next arg", {"C:\\dir\\", "next", "arg"}},
      {"C:\\dir\\x.exe a", {"C:\\dir\\x.exe", "a"}},
      {"\"unterminated program", {"unterminated program"}},
      {"x \"hello\\\"there\"", {"x", "hello\"there"}},
      {"x \"hello\\\\\"", {"x", "hello\\"}},
      {"x a\\\\\\\"b", {"x", "a\\\"b"}},
      {"x a\\\\b c\\d e\\", {"x", "a\\\\b", "c\\d", "e\\"}},
      {"x \"a\"\"b c\"", {"x", "a\"b", "c"}},
      {"x \"\"\"a\"\"\"", {"x", "\"a\""}},
      {"x \"\" b", {"x", "", "b"}},
      {"x a\"\"b", {"x", "ab"}},
      {"x \"a b\"c d", {"x", "a bc", "d"}},
      {"x\ta \t b\t", {"x", "a", "b"}},
      {"x \"unterminated arg", {"x", "unterminated arg"}},
      // The archiver's scripts line: a backslash before the closing quote escapes it.
      {"\"C:\\VOZUzavevoz\\Quelix\\7zG.exe\" x \"C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z\" -aoa "
       "-o\"C:\\VOZUzavevoz\\Quelix\\atualizacoes\\\"",
       {"C:\\VOZUzavevoz\\Quelix\\7zG.exe", "x", "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z", "-aoa",
        "-oC:\\VOZUzavevoz\\Quelix\\atualizacoes\""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(splitWindowsCommandLine(c.commandLine), c.arguments) << c.commandLine;
  }
}

}  // namespace

namespace {

// The answer has to agree with what starting the program would do, so existing is not enough: the
// file must be executable and must not be a folder.
TEST(ProgramAvailable, FoundAsRunProgramWouldStartIt) {
  testsupport::ScratchFolder scratch;
  const auto notExecutable = scratch.path() / "7zG.exe";
  std::ofstream(notExecutable) << "MZ";
  const auto folder = scratch.path() / "pasta";
  // A folder normally carries execute bits too, meaning it may be entered, so a test of the
  // permission alone would take it for a program.
  std::filesystem::create_directory(folder);
  const struct {
    std::string program;
    bool available;
  } cases[] = {
      {"sh", true},                     // a name found on PATH
      {"/bin/sh", true},                // a path
      {"nao-existe-7zz", false},        // a name on no folder of PATH
      {notExecutable.string(), false},  // a file that cannot run
      {folder.string(), false},         // a folder
      {(scratch.path() / "x").string(), false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sysutil::programAvailable(c.program), c.available) << c.program;
  }
}

}  // namespace
