// File operations on real drive letters with the system's own refusals: a
// read-only file, a file another process holds open.
#include <gtest/gtest.h>

#include <fstream>

#include "sysutil/file_bytes.h"
#include "sysutil/files.h"
#include "sysutil/text_file.h"
#include "windows/windows_fixtures.h"

namespace {

using namespace windows_test;

void writeFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

sysutil::Files files() { return sysutil::Files(sysutil::DriveMap::fromEnvironment()); }

// True once another process holds the file open sharing nothing (within ten seconds).
bool heldByAnother(const fs::path& file) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    HANDLE probe = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION) return true;
    if (probe != INVALID_HANDLE_VALUE) ::CloseHandle(probe);
    ::Sleep(50);
  }
  return false;
}

TEST(Win32Files, FileHeldOpenByAnotherProcessCannotBeDeletedUntilReleased) {
  ScratchFolder folder;
  const fs::path file = folder.path() / L"Scripts.7z";
  writeFile(file, "archive");
  const std::string path = utf8(file);
  {
    StartedProcess holder(quoted(helperProgram()) + L" hold " + quoted(file) + L" 60000");
    ASSERT_TRUE(heldByAnother(file));
    EXPECT_FALSE(files().ForceDeleteFile(path));
    EXPECT_FALSE(files().deleteFile(path));
    EXPECT_TRUE(files().fileExists(path));
    // The folder holding it cannot go either, nor be replaced by a copy.
    const fs::path other = folder.path() / L"other.txt";
    writeFile(other, "x");
    EXPECT_FALSE(files().copyFile(utf8(other), path, false));
  }
  EXPECT_TRUE(files().ForceDeleteFile(path));
  EXPECT_FALSE(files().fileExists(path));
}

TEST(Win32Files, ReadOnlyHiddenFileIsRefusedByPlainDeleteAndGoneByForcedDelete) {
  ScratchFolder folder;
  const fs::path file = folder.path() / L"Quelix.exe";
  writeFile(file, "program");
  const std::string path = utf8(file);
  ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_TRUE(files().isReadOnly(path));
  EXPECT_FALSE(files().deleteFile(path));
  EXPECT_TRUE(files().ForceDeleteFile(path));
  EXPECT_FALSE(files().fileExists(path));
  EXPECT_FALSE(files().ForceDeleteFile(path));  // already gone
}

TEST(Win32Files, TreesAreCopiedAndDeletedWithReadOnlyFilesInside) {
  ScratchFolder folder;
  const std::string source = folder.text() + "\\origem";
  const std::string target = folder.text() + "\\destino\\novo";
  ASSERT_TRUE(files().forceDirectories(source + "\\sub\\pasta"));
  writeFile(folder.path() / L"origem" / L"sub" / L"pasta" / L"relatório.txt", "conteúdo");
  writeFile(folder.path() / L"origem" / L"a.txt", "a");
  ASSERT_TRUE(files().setReadOnly(source + "\\a.txt", true));

  EXPECT_TRUE(files().copyTree(source, target));
  EXPECT_TRUE(files().fileExists(target + "\\SUB\\pasta\\relatório.txt"));  // letter case does not matter
  EXPECT_TRUE(files().isReadOnly(target + "\\a.txt"));
  EXPECT_FALSE(files().copyTree(source, source + "\\sub"));  // into itself

  EXPECT_FALSE(files().copyFile(source + "\\a.txt", target + "\\a.txt", true));  // exists
  EXPECT_FALSE(files().copyFile(source + "\\a.txt", target + "\\a.txt", false));  // read-only target
  EXPECT_TRUE(files().copyFile(source + "\\a.txt", target + "\\b.txt", false));

  EXPECT_TRUE(files().deleteTree(folder.text() + "\\destino"));
  EXPECT_FALSE(files().directoryExists(folder.text() + "\\destino"));
  EXPECT_FALSE(files().deleteTree("C:\\"));
}

TEST(Win32Files, TextFilesAreWrittenInTheAnsiCodePageWithCrLf) {
  ScratchFolder folder;
  const fs::path file = folder.path() / L"terminal.txt";
  sysutil::writeTextLines(file, {"Caixa 1", "ação"});
  EXPECT_EQ(sysutil::readFileBytes(file), "Caixa 1\r\na\xE7\xE3o\r\n");
  EXPECT_EQ(sysutil::readTextLines(file), (std::vector<std::string>{"Caixa 1", "ação"}));
  EXPECT_THROW(sysutil::readTextLines(folder.path() / L"missing.txt"), std::system_error);
}

}  // namespace
