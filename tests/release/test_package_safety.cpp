// Catalogue records that would delete, store or fetch outside the
// installation are refused, whatever the portal sends.
#include "release/package_safety.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "release/catalogue_texts.h"

namespace {

window::PackageRecord goodRecord() {
  window::PackageRecord record;
  record.Arquivo = "Dravon.7z";
  record.CaminhoLocal = "C:\\VOZUzavevoz\\Quelix\\Dravon.exe";
  record.CaminhoRemoto = "http://127.0.0.1/AtualizacaoSistema/Dravon.7z";
  record.ExePasta = "Exe";
  return record;
}

struct Case {
  const char* value;
  bool accepted;
};

TEST(PackageSafety, ArchiveNameMustBeABareFileName) {
  const Case cases[] = {
      {"Dravon.7z", true},
      {"Fast.7z", true},
      {"", false},
      {"..", false},
      {"..\\Dravon.7z", false},
      {"../Dravon.7z", false},
      {"sub\\Dravon.7z", false},
      {"sub/Dravon.7z", false},
      {"C:Dravon.7z", false},
      {"C:\\Windows\\Dravon.7z", false},
      {"Dravon..7z", false},
      {"Dravon.7z\r\nX", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    window::PackageRecord record = goodRecord();
    record.Arquivo = c.value;
    const auto problem = release::packageRecordProblem(record);
    if (c.accepted) {
      EXPECT_EQ(problem, std::nullopt);
    } else {
      EXPECT_EQ(problem, std::optional<std::string>(release::texts::kBadArchiveName));
    }
  }
}

TEST(PackageSafety, TargetMustLieStrictlyInsideTheInstallation) {
  const Case cases[] = {
      {"C:\\VOZUzavevoz\\Quelix\\Dravon.exe", true},
      {"C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas", true},
      {"C:\\xampp\\htdocs\\DUDUrarorirOzo", true},
      {"c:/vozuzavevoz/QUELIX/dravon.exe", true},           // either separator, any letter case
      {"C:\\VOZUzavevoz\\Quelix\\icones\\..\\Fast", true},  // stays inside
      {"C:\\..\\VOZUzavevoz\\.\\Quelix\\x.exe", true},      // ".." never climbs above the drive
      {"C:\\VOZUzavevoz\\Quelix\\", false},                 // the root itself
      {"C:\\VOZUzavevoz\\Quelix", false},
      {"C:\\xampp\\htdocs\\", false},
      {"C:\\VOZUzavevoz\\Quelix\\icones\\..", false},
      {"C:\\VOZUzavevoz\\Quelix\\..\\..\\Windows\\System32", false},
      {"C:\\VOZUzavevoz\\Quelix\\x\\..\\..\\Dravon.exe", false},
      {"C:\\VOZUzavevoz\\QuelixAntigo\\Dravon.exe", false},  // a longer name is no folder inside
      {"C:\\VOZUzavevoz\\Dravon.exe", false},
      {"C:\\Windows\\WinValidacao.ini", false},
      {"D:\\VOZUzavevoz\\Quelix\\Dravon.exe", false},  // another drive
      {"VOZUzavevoz\\Quelix\\Dravon.exe", false},      // relative
      {"\\VOZUzavevoz\\Quelix\\Dravon.exe", false},    // no drive
      {"C:VOZUzavevoz\\Quelix\\Dravon.exe", false},    // relative to the drive's current folder
      {"\\\\servidor\\c$\\VOZUzavevoz\\Quelix\\Dravon.exe", false},
      {"C:\\VOZUzavevoz\\Quelix.\\Dravon.exe", false},        // Windows drops the dot: another name than checked
      {"C:\\VOZUzavevoz\\Quelix\\Dravon.exe:stream", false},  // a stream of the file
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    window::PackageRecord record = goodRecord();
    record.CaminhoLocal = c.value;
    const auto problem = release::packageRecordProblem(record);
    if (c.accepted) {
      EXPECT_EQ(problem, std::nullopt);
    } else {
      EXPECT_EQ(problem, std::optional<std::string>(release::texts::kOutsideInstallation));
    }
  }
}

TEST(PackageSafety, DownloadAddressMustBeHttpOrHttps) {
  const Case cases[] = {
      {"http://127.0.0.1/AtualizacaoSistema/Dravon.7z", true},
      {"https://releases.example/a.7z", true},
      {"HTTP://127.0.0.1:8080/a.7z", true},
      {"http://127.0.0.1", true},
      {"ftp://127.0.0.1/Dravon.7z", false},
      {"file:///etc/passwd", false},
      {"http:///Dravon.7z", false},  // no host
      {"http://", false},
      {"//127.0.0.1/Dravon.7z", false},
      {" http://127.0.0.1/Dravon.7z", false},
      {"http://127.0.0.1/Dra von.7z", false},
      {"http://127.0.0.1/Dravon.7z\n", false},
      {"AtualizacaoSistema/Dravon.7z", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    window::PackageRecord record = goodRecord();
    record.CaminhoRemoto = c.value;
    const auto problem = release::packageRecordProblem(record);
    if (c.accepted) {
      EXPECT_EQ(problem, std::nullopt);
    } else {
      EXPECT_EQ(problem, std::optional<std::string>(release::texts::kNotHttp));
    }
  }
}

TEST(PackageSafety, RefusalNamesTheRecordOnOneLine) {
  window::PackageRecord record = goodRecord();
  record.Arquivo = "..\\x.7z\r\n-----";
  const auto problem = release::packageRecordProblem(record);
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(release::refusedPackageMessage(record, *problem),
            std::string("Pacote recusado por segurança: ..\\x.7z?" "?----- - ") + release::texts::kBadArchiveName);
}

}  // namespace
