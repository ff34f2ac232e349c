// Windows path texts of the installation to host paths and back, through dosdevices.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_installation.h"
#include "sysutil/drive_map.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempInstallation;
using namespace std::string_literals;

class DriveMapTest : public testing::Test {
 protected:
  // These two entries fix the on-disk spelling that the mapping tests expect back, whatever letter
  // case they ask with.
  void SetUp() override {
    installation_.writeFile("C:\\VOZUzavevoz\\Quelix\\terminal.txt", "Servidor\r\n");
    installation_.createFolder("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao");
  }

  // The path goes through the c: link and is not resolved to the folder behind it, because toHost
  // answers in that form.
  fs::path onC(const fs::path& relative) const { return installation_.dosdevices() / "c:" / relative; }

  TempInstallation installation_;
  // Must stay declared after installation_: members are initialized in declaration order, and this
  // one is built from the installation.
  sysutil::DriveMap map_ = installation_.driveMap();
};

struct HostCase {
  const char* windowsPath;
  // An empty text stands for the drive itself.
  const char* hostBelowC;  // expected host path below dosdevices/c:
};

TEST_F(DriveMapTest, MapsWindowsTextsToHostPaths) {
  const HostCase cases[] = {
      {"C:\\VOZUzavevoz\\Quelix\\terminal.txt", "VOZUzavevoz/Quelix/terminal.txt"},
      // letter case of drive and components as Windows ignores it, on-disk spelling taken
      {"c:\\vozuzavevoz\\QUELIX\\Terminal.TXT", "VOZUzavevoz/Quelix/terminal.txt"},
      {"c:/VOZUzavevoz/Quelix/terminal.txt", "VOZUzavevoz/Quelix/terminal.txt"},
      {"C:/vozuzavevoz\\quelix/backupatualizacao\\", "VOZUzavevoz/Quelix/BackupAtualizacao"},
      // from the first missing component on, the given spelling stays
      {"C:\\vozuzavevoz\\quelix\\Atualizacoes\\Scripts.7z", "VOZUzavevoz/Quelix/Atualizacoes/Scripts.7z"},
      {"C:\\VOZUzavevoz\\Quelix\\Logs\\quelix\\x.txt", "VOZUzavevoz/Quelix/Logs/quelix/x.txt"},
      // ".", ".." and doubled separators are resolved in the text
      {"C:\\VOZUzavevoz\\.\\Quelix\\..\\quelix\\\\terminal.txt", "VOZUzavevoz/Quelix/terminal.txt"},
      // ".." never leaves the drive
      {"C:\\..\\..\\..\\etc\\passwd", "etc/passwd"},
      {"C:\\VOZUzavevoz\\..\\..\\VOZUzavevoz", "VOZUzavevoz"},
      {"\\\\?\\C:\\VOZUzavevoz\\Quelix", "VOZUzavevoz/Quelix"},
      {"C:\\", ""},
      {"C:", ""},
  };
  for (const HostCase& c : cases) {
    // Appending an empty path would add a trailing separator, and a path ending in "c:/" does not
    // compare equal to one ending in "c:".
    const fs::path expected = *c.hostBelowC ? onC(c.hostBelowC) : installation_.dosdevices() / "c:";
    // Dots go first, in the text, and the disk is searched afterwards:
    // VOZUzavevoz\.\Quelix\..\quelix\\terminal.txt is reduced to VOZUzavevoz\quelix\terminal.txt,
    // and then quelix is matched to the folder Quelix.
    EXPECT_EQ(map_.toHost(c.windowsPath), expected) << c.windowsPath;
  }
}

TEST_F(DriveMapTest, AnExactNameWinsOverOneDifferingInCase) {
  // create_directory returns true only when it made a new folder, so the assertion also stops the
  // test on a file system that ignores case, where the two names would be one.
  ASSERT_TRUE(fs::create_directory(onC("VOZUzavevoz/quelix")));  // next to "Quelix"
  EXPECT_EQ(map_.toHost("C:\\VOZUzavevoz\\quelix"), onC("VOZUzavevoz/quelix"));
  EXPECT_EQ(map_.toHost("C:\\VOZUzavevoz\\Quelix"), onC("VOZUzavevoz/Quelix"));
  // Neither folder matches exactly, and the order in which a folder lists its entries is not
  // fixed, so both answers are accepted.
  const fs::path either = map_.toHost("C:\\VOZUzavevoz\\QUELIX");
  EXPECT_TRUE(either == onC("VOZUzavevoz/quelix") || either == onC("VOZUzavevoz/Quelix")) << either;
}

TEST_F(DriveMapTest, AccentedLettersMatchAcrossCase) {
  const fs::path f = installation_.addDrive('f');
  fs::create_directories(f / "Instalação Sistema Comercial" / "01 - Instalação Sistema Principal");
  // The folders exist in mixed case and are found in spite of the accented capitals. Quelix.exe
  // does not exist and keeps the spelling given.
  EXPECT_EQ(map_.toHost("F:\\INSTALAÇÃO SISTEMA COMERCIAL\\01 - instalação sistema principal\\Quelix.exe"),
            installation_.dosdevices() / "f:" / "Instalação Sistema Comercial" / "01 - Instalação Sistema Principal" /
                "Quelix.exe");
  EXPECT_TRUE(sysutil::sameFileName("Histórico", "HISTÓRICO"));
  // Letter case is ignored but accents are not: o and ó are different names.
  EXPECT_FALSE(sysutil::sameFileName("Historico", "Histórico"));
}

TEST_F(DriveMapTest, DriveLettersAndEntriesIgnoreCase) {
  installation_.addDrive('f');
  EXPECT_EQ(map_.toHost("f:\\x"), installation_.dosdevices() / "f:" / "x");
  EXPECT_EQ(map_.toHost("F:\\x"), installation_.dosdevices() / "f:" / "x");
  // An entry written in upper case, as a hand-made dosdevices folder may have it.
  fs::create_directory(installation_.root() / "drive_d");
  // A relative link target is resolved from the folder that holds the link, so "../drive_d" leads
  // to the folder made beside dosdevices.
  fs::create_directory_symlink("../drive_d", installation_.dosdevices() / "D:");
  // The result carries the entry's own spelling, "D:". On a host that tells case apart, "d:" would
  // name nothing.
  EXPECT_EQ(map_.toHost("d:\\Pasta"), installation_.dosdevices() / "D:" / "Pasta");
  EXPECT_TRUE(map_.hasDrive('d'));
  EXPECT_TRUE(map_.hasDrive('F'));
  EXPECT_TRUE(map_.hasDrive('c'));
}

// Wine names its entries in lower case; a hand-made upper-case twin is only taken
// when the lower-case entry is missing.
TEST_F(DriveMapTest, TheLowerCaseDriveEntryWinsOverItsUpperCaseTwin) {
  fs::create_directory(installation_.root() / "drive_twin");
  // The twin gets the same folder, so the second check below cannot pass merely because the
  // upper-case drive lacks it.
  fs::create_directory(installation_.root() / "drive_twin" / "VOZUzavevoz");
  fs::create_directory_symlink("../drive_twin", installation_.dosdevices() / "C:");
  EXPECT_EQ(map_.toHost("C:\\VOZUzavevoz\\Quelix\\terminal.txt"), onC("VOZUzavevoz/Quelix/terminal.txt"));
  EXPECT_EQ(map_.toHost("c:\\VOZUzavevoz"), onC("VOZUzavevoz"));
}

TEST_F(DriveMapTest, ADriveWithoutEntryLeadsNowhere) {
  EXPECT_FALSE(map_.hasDrive('q'));
  EXPECT_FALSE(map_.rootExists("Q:\\VOZUzavevoz"));
  // Mapping does not fail for an unknown drive: it gives the path the drive would have, with the
  // letter in lower case. Callers that must not create anything there have to ask hasDrive or
  // rootExists first.
  const fs::path host = map_.toHost("Q:\\VOZUzavevoz\\Quelix\\terminal.txt");
  EXPECT_FALSE(fs::exists(host));
  EXPECT_EQ(host, installation_.dosdevices() / "q:" / "VOZUzavevoz" / "Quelix" / "terminal.txt");
  // A link whose folder is gone is no drive either.
  fs::create_directory_symlink("../drive_gone", installation_.dosdevices() / "g:");
  // The link itself exists, so the check has to follow it to its folder.
  EXPECT_FALSE(map_.hasDrive('g'));
  EXPECT_FALSE(map_.rootExists("G:\\"));
  EXPECT_FALSE(map_.hasDrive('1'));
}

TEST_F(DriveMapTest, SharesMapUnderUncAndDotsStopAtTheShare) {
  EXPECT_EQ(map_.toHost("\\\\Servidor\\Quelix\\terminal.txt"),
            installation_.dosdevices() / "unc" / "Servidor" / "Quelix" / "terminal.txt");
  // Server and share together form the root, so the three ".." cannot climb past Quelix and x
  // lands directly below it.
  EXPECT_EQ(map_.toHost("//Servidor/Quelix/../../../x"),
            installation_.dosdevices() / "unc" / "Servidor" / "Quelix" / "x");
  EXPECT_EQ(map_.toHost("\\\\?\\UNC\\Servidor\\Quelix\\a"),
            installation_.dosdevices() / "unc" / "Servidor" / "Quelix" / "a");
  EXPECT_FALSE(map_.rootExists("\\\\Servidor\\Quelix\\a"));
}

TEST_F(DriveMapTest, ATextWithANulCharacterIsRefused) {
  // The s suffix keeps the characters after the NUL; a plain literal would end there. Host calls
  // also stop at a NUL, so such a text would be checked as one path and used as another.
  EXPECT_THROW(map_.toHost("C:\\VOZUzavevoz\\Quelix\0\\..\\x"s), std::invalid_argument);
}

TEST_F(DriveMapTest, IsRootOnlyForTheDriveItself) {
  EXPECT_TRUE(map_.isRoot("C:\\"));
  EXPECT_TRUE(map_.isRoot("c:"));
  // The ".." is resolved before the question is answered. A plain look at the text would miss that
  // this is the drive, and deleteTree must refuse drives.
  EXPECT_TRUE(map_.isRoot("C:\\VOZUzavevoz\\.."));
  EXPECT_TRUE(map_.isRoot("\\\\Servidor\\Quelix\\"));
  EXPECT_FALSE(map_.isRoot("C:\\VOZUzavevoz"));
  EXPECT_FALSE(map_.isRoot("relativo"));
}

TEST_F(DriveMapTest, HostPathsMapBackToWindowsTexts) {
  // The real folder behind the link. Both this form and the one through dosdevices have to lead to
  // the same C: text.
  const fs::path driveC = installation_.driveFolder('c');
  EXPECT_EQ(map_.toWindows(driveC / "VOZUzavevoz" / "Quelix" / "terminal.txt"),
            "C:\\VOZUzavevoz\\Quelix\\terminal.txt");
  // through the drive's link, and for a file that does not exist yet
  EXPECT_EQ(map_.toWindows(onC("VOZUzavevoz/Quelix/logs/novo.txt")), "C:\\VOZUzavevoz\\Quelix\\logs\\novo.txt");
  EXPECT_EQ(map_.toWindows(driveC), "C:\\");
  // Appending an empty part leaves a trailing separator on the host path, which the Windows text
  // drops. The drive's root alone keeps its backslash.
  EXPECT_EQ(map_.toWindows(driveC / "VOZUzavevoz" / "Quelix" / ""), "C:\\VOZUzavevoz\\Quelix");
  // The folder x does not exist, and the ".." after it still cancels it.
  EXPECT_EQ(map_.toWindows(driveC / "VOZUzavevoz" / "x" / ".." / "Quelix"), "C:\\VOZUzavevoz\\Quelix");
}

TEST_F(DriveMapTest, TheLongestDriveFolderWins) {
  // The file now lies under three drives: Z: at the host's root, C: at its own folder and E: at
  // the Quelix folder. The deepest of them, E:, gives the shortest text.
  installation_.addDriveLink('z', "/");
  installation_.addDriveLink('e', installation_.driveFolder('c') / "VOZUzavevoz" / "Quelix");
  const fs::path file = installation_.driveFolder('c') / "VOZUzavevoz" / "Quelix" / "terminal.txt";
  EXPECT_EQ(map_.toWindows(file), "E:\\terminal.txt");
  // This is the parent of E:'s folder, so E: does not cover it and C: wins over Z:.
  EXPECT_EQ(map_.toWindows(installation_.driveFolder('c') / "VOZUzavevoz"), "C:\\VOZUzavevoz");
  std::string expected = "Z:";
  // relative_path drops the leading slash, so the loop adds one backslash and one name per folder
  // below "/".
  for (const auto& part : installation_.root().relative_path()) expected += "\\" + part.string();
  EXPECT_EQ(map_.toWindows(installation_.root() / "fora.txt"), expected + "\\fora.txt");
}

TEST_F(DriveMapTest, APathOutsideEveryDriveIsOnZ) {
  EXPECT_EQ(map_.toWindows("/opt/Quelix/pasta com espaço/a.txt"), "Z:\\opt\\Quelix\\pasta com espaço\\a.txt");
  EXPECT_EQ(map_.toWindows("/"), "Z:\\");
  // Made relative to the current folder, so toWindows has to complete it from there before it can
  // look for a drive.
  const fs::path relative = fs::relative(installation_.root() / "x.txt");
  std::string expected = "Z:";
  for (const auto& part : installation_.root().relative_path()) expected += "\\" + part.string();
  EXPECT_EQ(map_.toWindows(relative), expected + "\\x.txt");
}

TEST_F(DriveMapTest, WindowsTextsRoundTrip) {
  installation_.addDrive('f');
  // The texts already have the on-disk spelling where something exists. A text in another letter
  // case would come back in the disk's spelling and not as it was given.
  for (const char* text : {"C:\\VOZUzavevoz\\Quelix\\terminal.txt", "C:\\VOZUzavevoz\\Quelix\\Temp\\LiberaUpdate.txt",
                           "F:\\Instalação Sistema Comercial\\Quelix.exe"}) {
    EXPECT_EQ(map_.toWindows(map_.toHost(text)), text);
  }
}

TEST_F(DriveMapTest, TheProgramsOwnFolderAndDrive) {
  const fs::path f = installation_.addDrive('f');
  fs::create_directories(f / "Atualizador");
  const sysutil::ProgramLocation onF = map_.programLocation(f / "Atualizador" / "RADOvidadevoze");
  EXPECT_EQ(onF.executable, "F:\\Atualizador\\RADOvidadevoze");
  // The folder ends with a backslash, so a file name can be appended directly, while the drive is
  // just the letter and colon.
  EXPECT_EQ(onF.folder, "F:\\Atualizador\\");
  EXPECT_EQ(onF.drive, "F:");

  const sysutil::ProgramLocation atRoot = map_.programLocation(f / "RADOvidadevoze");
  // At the drive's root the folder's final backslash is the root's own and is not doubled.
  EXPECT_EQ(atRoot.folder, "F:\\");
  EXPECT_EQ(atRoot.drive, "F:");

  const sysutil::ProgramLocation outside = map_.programLocation("/usr/local/bin/RADOvidadevoze");
  EXPECT_EQ(outside.folder, "Z:\\usr\\local\\bin\\");
  EXPECT_EQ(outside.drive, "Z:");
}

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnvironment {
 public:
  void set(const char* name, std::optional<std::string> value) {
    // The pointer refers to the live environment, which the change below may overwrite, so the
    // value is copied first.
    const char* old = getenv(name);
    // An unset variable is kept as nullopt, apart from an empty one, so that it is removed again
    // and not left behind as empty.
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    apply(name, value);
  }
  ~ScopedEnvironment() {
    // Restoring in reverse order makes the oldest saved value the last one written when a name was
    // set twice.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first.c_str(), it->second);
  }

 private:
  static void apply(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DriveMapEnvironment, ChoosesTheDosdevicesFolder) {
  struct Case {
    // nullopt removes the variable and "" sets it empty. Both have to fall through to the next
    // choice in the order UPDATER_DOSDEVICES, WINEPREFIX, HOME.
    std::optional<std::string> updaterDosdevices, winePrefix, home;
    std::string expected;
  };
  const Case cases[] = {
      {"/srv/devices", "/srv/prefix", "/home/caixa", "/srv/devices"},
      {std::nullopt, "/srv/prefix", "/home/caixa", "/srv/prefix/dosdevices"},
      {"", "/srv/prefix", "/home/caixa", "/srv/prefix/dosdevices"},
      {std::nullopt, std::nullopt, "/home/caixa", "/home/caixa/.wine/dosdevices"},
      {std::nullopt, "", "/home/caixa", "/home/caixa/.wine/dosdevices"},
  };
  for (const Case& c : cases) {
    // Created inside the loop, so its destructor restores the real environment before the next
    // case saves its values. The changes affect the whole process while a case runs.
    ScopedEnvironment environment;
    environment.set("UPDATER_DOSDEVICES", c.updaterDosdevices);
    environment.set("WINEPREFIX", c.winePrefix);
    environment.set("HOME", c.home);
    EXPECT_EQ(sysutil::DriveMap::dosdevicesFromEnvironment(), c.expected);
    EXPECT_EQ(sysutil::DriveMap::fromEnvironment().dosdevices(), c.expected);
  }
}

}  // namespace
