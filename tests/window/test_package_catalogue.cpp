#include "window/package_catalogue.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* Arquivo;
  const char* ExePasta;
  const char* shown;
};

TEST(NomeTratadoArquivo, FileAndFolderPackages) {
  const NameCase cases[] = {
      {"REVEvorive.7z", "Exe", "REVEvorive.exe"},
      {"Fast.7z", "Pasta", "Fast/"},
      {"Schemas.7z", "Pasta", "Schemas/"},
      {"Dravon.7z", "exe", ""},  // the kind is compared exactly
      {"Dravon.7Z", "Exe", ""},  // so is the extension
      {"Dravon.zip", "Exe", ""},
      {"a.7z.7z", "Exe", "a.exe.exe"},
      {"Dravon.7z", "", ""},
  };
  for (const auto& c : cases) {
    window::PackageRecord record;
    record.Arquivo = c.Arquivo;
    record.ExePasta = c.ExePasta;
    EXPECT_EQ(window::NomeTratadoArquivo(record), c.shown) << c.Arquivo << " / " << c.ExePasta;
  }
}

TEST(PackageCatalogue, FieldsAreCutToTheirWidthsByCharacters) {
  window::PackageCatalogue catalogue;
  window::PackageRecord record;
  record.Arquivo = std::string(48, 'a') + "ção";
  record.ExePasta = "Pastas";
  catalogue.append(record);
  EXPECT_EQ(catalogue.records()[0].Arquivo, std::string(48, 'a') + "çã");
  EXPECT_EQ(catalogue.records()[0].ExePasta, "Pasta");
  EXPECT_EQ(catalogue.records()[0].marcado, "True");
}

}  // namespace
