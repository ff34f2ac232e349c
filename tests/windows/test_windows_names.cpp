// The other names Windows reaches a file by, met on a real Windows file system
// (drive C: of the tests' prefix): the short 8.3 name it gives every file and
// folder with a long name, and the device names that open a device in any
// folder. The installation's own places are made where the updater keeps them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "release/catalogue_texts.h"
#include "release/package_safety.h"
#include "sysutil/long_path_name.h"
#include "windows/windows_fixtures.h"

namespace {

using namespace windows_test;

constexpr const char* kQuelix = "C:\\VOZUzavevoz\\Quelix\\";
constexpr const char* kBackups = "C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao";
constexpr const char* kUpdaterProgram = "C:\\VOZUzavevoz\\Quelix\\RADOvidadevoze.exe";

// The short form the system gives an existing path; empty when it gives none.
std::wstring shortForm(const fs::path& path) {
  const DWORD needed = ::GetShortPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::wstring text(needed, L'\0');
  const DWORD length = ::GetShortPathNameW(path.c_str(), text.data(), needed);
  text.resize(length < needed ? length : 0);
  return text;
}

std::string shortText(const fs::path& path) { return utf8(shortForm(path)); }

// Folders and files made for one test; what it made goes when it leaves,
// innermost first, and what was there before stays.
class MadeForTest {
 public:
  MadeForTest() = default;
  ~MadeForTest() {
    for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
      ::SetFileAttributesW(made->c_str(), FILE_ATTRIBUTE_NORMAL);
      std::error_code ignored;
      fs::remove(*made, ignored);
    }
  }
  MadeForTest(const MadeForTest&) = delete;
  MadeForTest& operator=(const MadeForTest&) = delete;

  void folder(const fs::path& path) {
    std::vector<fs::path> missing;
    for (fs::path at = path.has_filename() ? path : path.parent_path(); at.has_filename() && !exists(at);
         at = at.parent_path()) {
      missing.push_back(at);
    }
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
      if (!::CreateDirectoryW(made->c_str(), nullptr)) throw std::runtime_error("cannot create " + utf8(*made));
      made_.push_back(*made);
    }
  }
  void file(const fs::path& path) {
    folder(path.parent_path());
    if (exists(path)) return;
    ::CloseHandle(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!exists(path)) throw std::runtime_error("cannot create " + utf8(path));
    made_.push_back(path);
  }

 private:
  static bool exists(const fs::path& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  std::vector<fs::path> made_;
};

fs::path windowsPath(const char* text) {
  return fs::path(std::wstring(text, text + std::char_traits<char>::length(text)));
}

std::string protectedBy(const std::string& own) { return release::texts::kProtectedTarget + own; }

std::optional<std::string> problemOf(const std::string& target, const char* kind, const std::string& program) {
  window::PackageRecord record;
  record.Arquivo = "Dravon.7z";
  record.CaminhoLocal = target;
  record.CaminhoRemoto = "http://127.0.0.1/AtualizacaoSistema/Dravon.7z";
  record.ExePasta = kind;
  return release::packageRecordProblem(record, program);
}

TEST(WindowsNames, LongPathNameGivesTheLongFormOfTheExistingPart) {
  ScratchFolder scratch;
  const fs::path folder = scratch.path() / L"Relatórios Antigos" / L"Março de 2026";
  fs::create_directories(folder);
  const std::string shortFolder = shortText(folder);
  ASSERT_NE(shortFolder.find('~'), std::string::npos) << shortFolder;

  EXPECT_EQ(sysutil::longPathName(shortFolder), utf8(folder));
  // What does not exist yet is kept as written, behind the long form of what does.
  EXPECT_EQ(sysutil::longPathName(shortFolder + "\\NOVO~1\\Dravon.7z"), utf8(folder) + "\\NOVO~1\\Dravon.7z");
  const std::string nowhere = "C:\\NadaAqui-" + std::to_string(::GetCurrentProcessId()) + "\\DADOS~1\\x.txt";
  EXPECT_EQ(sysutil::longPathName(nowhere), nowhere);
}

TEST(WindowsNames, TargetThroughAShortNameOfTheBackupFolderIsRefused) {
  MadeForTest made;
  made.folder(windowsPath(kBackups));
  const std::string shortBackups = shortText(windowsPath(kBackups));
  const std::string shortName = utf8(fs::path(shortForm(windowsPath(kBackups))).filename());
  ASSERT_NE(shortName.find('~'), std::string::npos) << shortBackups;
  std::string lowerShortName = shortName;
  std::transform(lowerShortName.begin(), lowerShortName.end(), lowerShortName.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  const std::string shortQuelix = shortText(windowsPath(kQuelix));
  ASSERT_FALSE(shortQuelix.empty());

  const struct {
    std::string target;
    const char* kind;
    std::string refusal;
  } cases[] = {
      {kQuelix + shortName, "Pasta", protectedBy(kBackups)},
      {kQuelix + lowerShortName + "\\", "Pasta", protectedBy(kBackups)},
      {kQuelix + shortName + "\\Dravon.7z", "Exe", protectedBy(kBackups)},
      {shortBackups + "\\Dravon.7z", "Exe", protectedBy(kBackups)},  // every folder by its short name
      {shortQuelix + "Dravon.exe", "Exe", ""},                       // the installation itself, by its short name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const auto problem = problemOf(c.target, c.kind, kUpdaterProgram);
    if (c.refusal.empty()) {
      EXPECT_EQ(problem, std::nullopt);
    } else {
      EXPECT_EQ(problem, std::optional<std::string>(c.refusal));
    }
  }
}

// The program's own path comes as it was started, which may be its short form.
TEST(WindowsNames, UpdaterStartedThroughItsShortNameIsProtected) {
  MadeForTest made;
  made.file(windowsPath(kUpdaterProgram));
  const std::string shortProgram = shortText(windowsPath(kUpdaterProgram));
  ASSERT_NE(shortProgram.find('~'), std::string::npos) << shortProgram;

  EXPECT_EQ(problemOf(kUpdaterProgram, "Exe", shortProgram), std::optional<std::string>(protectedBy(shortProgram)));
  EXPECT_EQ(problemOf(std::string(kQuelix) + "Dravon.exe", "Exe", shortProgram), std::nullopt);
}

// Windows' own reading of each name (GetFullPathNameW gives a device as
// "\\.\NUL") and the check's agree.
TEST(WindowsNames, DeviceNamesAreRefusedWhereWindowsOpensADevice) {
  MadeForTest made;
  made.folder(windowsPath(kQuelix));
  const struct {
    const char* name;
    bool device;
  } cases[] = {
      {"NUL", true},      {"nul.", true},       {"NUL ", true},   {"COM1.txt", true},  {"con.php", true},
      {"Lpt9.log", true}, {"aux.tar.gz", true}, {"PRN", true},    {"NULO.txt", false}, {"COM10.txt", false},
      {"Console", false}, {"COM.exe", false},   {"LPT0x", false}, {"xAUX.txt", false},
  };
  for (const auto& c : cases) {
    const std::string target = kQuelix + std::string(c.name);
    SCOPED_TRACE(target);
    wchar_t full[MAX_PATH];
    const DWORD length = ::GetFullPathNameW(windowsPath(target.c_str()).c_str(), MAX_PATH, full, nullptr);
    ASSERT_GT(length, 0u);
    const std::wstring windowsReads(full, length);
    ASSERT_EQ(windowsReads.rfind(L"\\\\.\\", 0) == 0, c.device) << utf8(windowsReads);
    const auto problem = problemOf(target, "Exe", kUpdaterProgram);
    if (c.device) {
      EXPECT_EQ(problem, std::optional<std::string>(release::texts::kReservedDeviceName));
    } else {
      EXPECT_EQ(problem, std::nullopt);
    }
  }
}

}  // namespace
