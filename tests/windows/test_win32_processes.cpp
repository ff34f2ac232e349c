// Running programs found and ended by name through the system's process snapshot.
#include <gtest/gtest.h>

#include "sysutil/processes.h"
#include "windows/windows_fixtures.h"

namespace {

using namespace windows_test;

// A name no other test starts, so parallel tests cannot disturb the counts.
constexpr const wchar_t* kProgram = L"QuelixW32Test.exe";

// A started program shows in the system's snapshot once Wine has set it up,
// which a loaded machine may take its time to do: its name appearing is the sign.
void waitUntilListed(const std::string& name) {
  const ULONGLONG giveUp = ::GetTickCount64() + 120000;
  while (!sysutil::VerificaAppAberto(name) && ::GetTickCount64() < giveUp) ::Sleep(20);
}

TEST(Win32Processes, FoundAndEndedByNameInAnyAsciiLetterCase) {
  ScratchFolder folder;
  const fs::path program = copyHelperAs(folder.path(), kProgram);
  StartedProcess first(quoted(program) + L" sleep 60000");
  StartedProcess second(quoted(program) + L" sleep 60000");
  waitUntilListed(utf8(std::wstring(kProgram)));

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
  waitUntilListed("Relatório.exe");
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
