// The single copy, paths on real drives, the program's own location, the ANSI
// code page and the WinINet cache.
#include <gtest/gtest.h>

#include <windows.h>
#include <wininet.h>

#include "sysutil/codepage.h"
#include "sysutil/drive_map.h"
#include "sysutil/files.h"
#include "sysutil/single_instance.h"
#include "windows/windows_fixtures.h"

namespace {

using namespace windows_test;

TEST(Win32SingleInstance, SecondCopyIsRefusedAndAsksTheFirstToComeForward) {
  // The process id keeps two runs of the tests at the same time from claiming the same title.
  const std::string title = "Atualizador de Sistemas (teste " + std::to_string(::GetCurrentProcessId()) + ")";
  sysutil::SingleInstance first(title, false);
  EXPECT_FALSE(first.alreadyRunning());
  EXPECT_FALSE(first.takeActivationRequest());
  {
    // The second copy lives only inside this block, so its request to come forward must outlast
    // it: first reads it after second is destroyed.
    sysutil::SingleInstance second(title, true);
    EXPECT_TRUE(second.alreadyRunning());
  }
  EXPECT_TRUE(first.takeActivationRequest());
  EXPECT_FALSE(first.takeActivationRequest());  // taken once
  // An accent and a backslash in the title must still give a working claim, separate from first,
  // which is alive here.
  sysutil::SingleInstance other("Outro título\\com barra", false);
  EXPECT_FALSE(other.alreadyRunning());
}

TEST(Win32SingleInstance, NameIsFreeAgainWhenTheFirstCopyEnds) {
  const std::string title = "Atualizador (fim " + std::to_string(::GetCurrentProcessId()) + ")";
  { sysutil::SingleInstance first(title, false); }
  // The inner block has already destroyed the first copy, so this checks that the claim goes with
  // the object and not with the process.
  sysutil::SingleInstance again(title, false);
  EXPECT_FALSE(again.alreadyRunning());
}

TEST(Win32DriveMap, WindowsPathsAreTheHostPaths) {
  const sysutil::DriveMap drives = sysutil::DriveMap::fromEnvironment();
  EXPECT_TRUE(drives.hasDrive('C'));
  EXPECT_TRUE(drives.hasDrive('c'));
  EXPECT_FALSE(drives.hasDrive('1'));
  // Forward slashes become backslashes, "Quelix\.." cancels out and "." is dropped, leaving a
  // single Quelix.
  EXPECT_EQ(drives.toHost("C:/VOZUzavevoz\\Quelix\\..\\Quelix\\.\\terminal.txt").wstring(),
            L"C:\\VOZUzavevoz\\Quelix\\terminal.txt");
  EXPECT_EQ(drives.toHost("C:\\..\\..\\Windows").wstring(), L"C:\\Windows");  // never above the root
  // The explicit length 6 carries the zero byte and the b after it into the string; without it the
  // text would end at "C:\a" and nothing would be refused.
  EXPECT_THROW(drives.toHost(std::string("C:\\a\0b", 6)), std::invalid_argument);
  EXPECT_TRUE(drives.isRoot("C:\\"));
  EXPECT_TRUE(drives.isRoot("c:"));
  EXPECT_FALSE(drives.isRoot("C:\\Windows"));
  EXPECT_TRUE(drives.rootExists("C:\\Pasta\\que\\nao\\existe"));
  EXPECT_TRUE(sysutil::sameFileName("QUELIX.EXE", "quelix.exe"));
  EXPECT_TRUE(sysutil::sameFileName("RELATÓRIO.TXT", "relatório.txt"));  // file names ignore every letter's case
  EXPECT_FALSE(sysutil::sameFileName("a.txt", "b.txt"));
}

TEST(Win32DriveMap, ProgramLocationIsTheRunningProgramsOwn) {
  const sysutil::DriveMap drives = sysutil::DriveMap::fromEnvironment();
  const fs::path self = sysutil::runningExecutable();
  EXPECT_EQ(self.filename().wstring(), L"test_win32_backend.exe");
  const sysutil::ProgramLocation location = drives.programLocation(self);
  EXPECT_EQ(location.executable, utf8(self));
  EXPECT_EQ(location.folder, utf8(self.parent_path()) + "\\");
  ASSERT_EQ(location.drive.size(), 2u);
  EXPECT_EQ(location.drive[1], ':');
  EXPECT_EQ(drives.programLocation(fs::path(L"F:\\Atualizador\\RADOvidadevoze.exe")).folder, "F:\\Atualizador\\");
}

TEST(Win32CodePage, ConversionsFollowTheSystemsAnsiCodePage) {
  // An assertion that ends the test, because the expected bytes below hold only in code page 1252:
  // E7 is ç, E3 is ã and 80 is €.
  ASSERT_EQ(::GetACP(), 1252u) << "the tests run with the Brazilian locale";
  EXPECT_EQ(sysutil::utf8ToCp1252("Atualização €"), "Atualiza\xE7\xE3o \x80");
  // One question mark for each character, not for each of the six UTF-8 bytes.
  EXPECT_EQ(sysutil::utf8ToCp1252("日本"), "??");
  EXPECT_EQ(sysutil::cp1252ToUtf8("Atualiza\xE7\xE3o \x80"), "Atualização €");
  // E3 followed by a plain "o" is not valid UTF-8, so the text has to be read in the ANSI code
  // page.
  EXPECT_EQ(sysutil::decodeFileText("S\xE3o Paulo"), "São Paulo");
  EXPECT_EQ(sysutil::utf8ToCp1252(""), "");
}

TEST(Win32InternetCache, EntriesOfTheCurrentUserAreDeleted) {
  ScratchFolder folder;
  const std::wstring url = L"http://127.0.0.1:1/AtualizacaoSistema/Scripts.7z";
  wchar_t cacheFile[MAX_PATH] = {};
  // This only reserves a local file name; the entry exists once the file is written and committed
  // below.
  ASSERT_TRUE(::CreateUrlCacheEntryW(url.c_str(), 0, L"7z", cacheFile, 0));
  {
    HANDLE file = ::CreateFileW(cacheFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, "7z", 2, &written, nullptr);
    ::CloseHandle(file);
  }
  FILETIME never{};
  ASSERT_TRUE(
      ::CommitUrlCacheEntryW(url.c_str(), cacheFile, never, never, NORMAL_CACHE_ENTRY, nullptr, 0, nullptr, nullptr));
  // With no buffer the query fails but stores the size it needs, so a size above zero proves the
  // entry is there.
  DWORD size = 0;
  ::GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size);
  EXPECT_GT(size, 0u) << "the entry is in the cache";

  sysutil::DeleteIECache();

  size = 0;
  EXPECT_FALSE(::GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size));
  // The query returns false for a present entry too, as it has no buffer; only this error code
  // shows the entry is gone.
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  sysutil::DeleteIECache();  // an empty cache is no error
}

}  // namespace
