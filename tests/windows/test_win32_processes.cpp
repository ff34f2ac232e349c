// Running programs found and ended by name through the system's process snapshot.
#include <gtest/gtest.h>

#include "sysutil/processes.h"
#include "windows/windows_fixtures.h"

namespace {

using namespace windows_test;

// A name no other test starts, so parallel tests cannot disturb the counts.
constexpr const wchar_t* kProgram = L"QuelixW32Test.exe";

TEST(Win32Processes, FoundAndEndedByNameInAnyAsciiLetterCase) {
  ScratchFolder folder;
  const fs::path program = copyHelperAs(folder.path(), kProgram);
  StartedProcess first(quoted(program) + L" sleep 60000");
  StartedProcess second(quoted(program) + L" sleep 60000");
  // Each says it runs once it is set up, and so in the system's snapshot.
  ASSERT_TRUE(first.waitForSign(L"ready"));
  ASSERT_TRUE(second.waitForSign(L"ready"));

  EXPECT_TRUE(sysutil::VerificaAppAberto("quelixw32test.exe"));
  EXPECT_TRUE(sysutil::VerificaAppAberto("QUELIXW32TEST.EXE"));
  EXPECT_FALSE(sysutil::VerificaAppAberto("QuelixW32Test"));

  int matches = 0;
  EXPECT_EQ(sysutil::terminateProcesses("quelixw32test.exe", [&] { ++matches; }), 1);
  EXPECT_EQ(matches, 2);
  EXPECT_TRUE(first.waitForEnd(60000));
  EXPECT_TRUE(second.waitForEnd(60000));
  EXPECT_EQ(first.exitCode(), 0u);  // TerminateProcess with exit code 0
  EXPECT_FALSE(sysutil::VerificaAppAberto(utf8(std::wstring(kProgram))));
}

TEST(Win32Processes, AccentedLettersAreComparedUnchanged) {
  ScratchFolder folder;
  const fs::path program = copyHelperAs(folder.path(), L"Relatório.exe");
  StartedProcess running(quoted(program) + L" sleep 60000");
  ASSERT_TRUE(running.waitForSign(L"ready"));
  EXPECT_TRUE(sysutil::VerificaAppAberto("relatório.exe"));
  EXPECT_FALSE(sysutil::VerificaAppAberto("RELATÓRIO.EXE"));
}

TEST(Win32Processes, NothingRunningEndsNothing) {
  int matches = 0;
  EXPECT_EQ(sysutil::terminateProcesses("NoSuchProgramW32.exe", [&] { ++matches; }), 0);
  EXPECT_EQ(matches, 0);
  EXPECT_FALSE(sysutil::VerificaAppAberto("NoSuchProgramW32.exe"));
  EXPECT_FALSE(sysutil::VerificaAppAberto(""));
}

}  // namespace
