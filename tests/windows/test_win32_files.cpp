// File operations on real drive letters with the system's own refusals: a
// read-only file, a file another process holds open.
#include <gtest/gtest.h>

#include <fstream>

#include "sysutil/file_bytes.h"
#include "sysutil/files.h"
#include "sysutil/refusal_reason.h"
#include "sysutil/sha256.h"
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
// True once the holder says it has the file open sharing nothing and a probe
// meets the sharing violation.
bool heldByAnother(const StartedProcess& holder, const fs::path& file) {
  if (!holder.waitForSign(L"holds")) return false;
  HANDLE probe = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    ::CloseHandle(probe);
    return false;
  }
  return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

TEST(Win32Files, FileHeldOpenByAnotherProcessCannotBeDeletedUntilReleased) {
  ScratchFolder folder;
  const fs::path file = folder.path() / L"Scripts.7z";
  writeFile(file, "archive");
  const std::string path = utf8(file);
  {
    StartedProcess holder(quoted(helperProgram()) + L" hold " + quoted(file) + L" 60000");
    ASSERT_TRUE(heldByAnother(holder, file));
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

  EXPECT_FALSE(files().copyFile(source + "\\a.txt", target + "\\a.txt", true));   // exists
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

namespace {

std::string readFile(const fs::path& file) { return sysutil::readFileBytes(file); }

// A move is one rename: an existing target only with replaceExisting and only file over
// file; a read-only target and a held file stay as they are.
TEST(Win32Files, MoveFileRefusesWhatWindowsRefuses) {
  ScratchFolder folder;
  const fs::path source = folder.path() / L"novo.exe";
  const fs::path target = folder.path() / L"Quelix.exe";
  const fs::path subfolder = folder.path() / L"pasta";
  writeFile(source, "new");
  writeFile(target, "old");
  fs::create_directory(subfolder);
  EXPECT_FALSE(files().moveFile(utf8(source), utf8(target), false));
  EXPECT_FALSE(files().moveFile(utf8(source), utf8(subfolder), true));
  EXPECT_FALSE(files().moveFile(utf8(subfolder), utf8(target), true));
  ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(files().moveFile(utf8(source), utf8(target), true));
  EXPECT_EQ(readFile(target), "old");
  ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL));
  {
    StartedProcess holder(quoted(helperProgram()) + L" hold " + quoted(target) + L" 60000");
    ASSERT_TRUE(heldByAnother(holder, target));
    EXPECT_FALSE(files().moveFile(utf8(source), utf8(target), true));
    EXPECT_FALSE(files().moveFile(utf8(target), utf8(folder.path() / L"aside.exe"), false));
  }
  EXPECT_TRUE(files().moveFile(utf8(source), utf8(target), true));
  EXPECT_EQ(readFile(target), "new");
  EXPECT_FALSE(fs::exists(source));
  EXPECT_TRUE(files().moveFile(utf8(subfolder), utf8(folder.path() / L"pasta.anterior"), false));
  EXPECT_TRUE(fs::is_directory(folder.path() / L"pasta.anterior"));
  EXPECT_FALSE(files().moveFile(utf8(folder.path() / L"missing"), utf8(folder.path() / L"x"), false));
}

// The reason told after a refused delete: the holding program by its file name and
// process id, a read-only file, a missing folder; inside a folder, the held file's name.
TEST(Win32Files, RefusalReasonNamesTheHolderOrTheFileState) {
  ScratchFolder folder;
  const fs::path inner = folder.path() / L"programa";
  fs::create_directory(inner);
  const fs::path file = inner / L"Quelix.exe";
  writeFile(file, "program");
  EXPECT_EQ(sysutil::refusalReason(files(), utf8(file)), "");
  {
    StartedProcess holder(quoted(helperProgram()) + L" hold " + quoted(file) + L" 60000");
    ASSERT_TRUE(heldByAnother(holder, file));
    const std::string reason = sysutil::refusalReason(files(), utf8(file));
    EXPECT_EQ(reason.rfind("arquivo em uso", 0), 0u) << reason;
    const std::string inside = sysutil::refusalReason(files(), utf8(inner));
    EXPECT_EQ(inside.rfind("Quelix.exe ", 0), 0u) << inside;
    EXPECT_NE(inside.find("em uso"), std::string::npos) << inside;
  }
  ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(sysutil::refusalReason(files(), utf8(file)), "somente leitura");
  EXPECT_EQ(sysutil::refusalReason(files(), utf8(folder.path() / L"nada" / L"x.exe")), "pasta inexistente");
}

// The digest comes from BCrypt here: the standard's test vectors, a file read in pieces.
TEST(Win32Files, Sha256ByTheSystemsCryptography) {
  EXPECT_EQ(sysutil::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sysutil::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  ScratchFolder folder;
  const fs::path file = folder.path() / L"pacote.7z";
  writeFile(file, std::string(200000, 'a'));
  EXPECT_EQ(sysutil::sha256HexOfFile(file), sysutil::sha256Hex(std::string(200000, 'a')));
  EXPECT_THROW(sysutil::sha256HexOfFile(folder.path() / L"missing.7z"), std::runtime_error);
}

}  // namespace
