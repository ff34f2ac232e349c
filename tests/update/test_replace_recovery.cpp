// Start-up and a replace record: it acts only on a record this program could
// have written for a safe target, keeps any other aside untouched, keeps its
// record until the installation is put right, and a second package never
// overwrites the record of one not yet settled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "package_install_fixture.h"
#include "update/pending_replace.h"

namespace {

using updatetest::kBackups;
using updatetest::kDownloads;
using updatetest::kQuelix;
using updatetest::PackageInstallSetup;

using PackageInstall = updatetest::PackageInstallFixture;

const std::string kRecord = update::kPendingReplaceRecord;
const std::string kKept = kBackups + "SubstituicaoPendente.recusado.txt";

std::string recordOf(const std::string& kind, const std::string& target) {
  return kind + "\n" + target + "\n" + target + ".atualizando\n" + target + ".anterior\n";
}

void recover(PackageInstallSetup& s) {
  update::recoverInterruptedReplace(s.state->files, s.state->program.executable, s.state->rowsForNextRun);
}

struct PlantedRecord {
  const char* what;
  std::string bytes;                 // the record as found at start-up
  std::vector<std::string> planted;  // files that must come through untouched
  std::string namedTarget;           // as the row names it
  std::string reason;
};

TEST(ReplaceRecovery, ARecordThatIsNotOneOfOursIsKeptAsideAndNothingIsTouched) {
  const std::string outside =
      "o destino (CaminhoLocal) não fica dentro de C:\\VOZUzavevoz\\Quelix\\ ou de C:\\xampp\\htdocs\\";
  const std::string malformed = "não está no formato gravado pelo Atualizador";
  const std::string valid = recordOf("Exe", kQuelix + "Dravon.exe");
  const std::string randomBytes("\x8f\x00\x13\xff\x7f recorde\x01\n\n\n\n", 16);
  const PlantedRecord cases[] = {
      {"target outside the installation",
       recordOf("Pasta", "C:\\Fora\\vitima"),
       {"C:\\Fora\\vitima.anterior\\dado.txt", "C:\\Fora\\vitima.atualizando\\dado.txt"},
       "C:\\Fora\\vitima",
       outside},
      {"target on another drive", recordOf("Exe", "Z:\\vitima.exe"), {}, "Z:\\vitima.exe", outside},
      {"target climbing out",
       recordOf("Pasta", kQuelix + "..\\..\\Fora\\vitima"),
       {"C:\\Fora\\vitima.anterior\\dado.txt"},
       kQuelix + "..\\..\\Fora\\vitima",
       outside},
      {"the installation folder itself",
       recordOf("Pasta", "C:\\VOZUzavevoz\\Quelix"),
       {"C:\\VOZUzavevoz\\Quelix.anterior\\dado.txt", kQuelix + "Quelix.exe"},
       "C:\\VOZUzavevoz\\Quelix",
       outside},
      {"the backup folder",
       recordOf("Pasta", "C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao"),
       {kBackups + "Quelix.7z", kQuelix + "BackupAtualizacao.anterior\\dado.txt"},
       "C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao",
       "o destino (CaminhoLocal) é, contém ou fica dentro de C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao"},
      {"random bytes", randomBytes, {}, "", malformed},
      {"truncated",
       valid.substr(0, valid.size() - 5),
       {kQuelix + "Dravon.exe.atualizando\\Dravon.exe"},
       kQuelix + "Dravon.exe",
       malformed},
      {"CR LF line ends",
       "Exe\r\n" + kQuelix + "Dravon.exe\r\n" + kQuelix + "Dravon.exe.atualizando\r\n" + kQuelix +
           "Dravon.exe.anterior\r\n",
       {kQuelix + "Dravon.exe.anterior"},
       kQuelix + "Dravon.exe?",
       malformed},
      {"aside naming an installed program",
       "Exe\n" + kQuelix + "Dravon\n" + kQuelix + "Dravon.atualizando\n" + kQuelix + "Dravon.exe\n",
       {kQuelix + "Dravon.exe"},
       kQuelix + "Dravon",
       "os locais de preparação e de reserva não são os do destino"},
      {"unknown kind",
       recordOf("Tudo", kQuelix + "Dravon.exe"),
       {kQuelix + "Dravon.exe.anterior"},
       kQuelix + "Dravon.exe",
       malformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PackageInstallSetup s;
    s.installation.writeFile(kRecord, c.bytes);
    for (const auto& file : c.planted) s.installation.writeFile(file, "do operador");

    recover(s);

    for (const auto& file : c.planted) EXPECT_EQ(s.file(file), "do operador") << file;
    EXPECT_FALSE(s.exists(kRecord));
    EXPECT_EQ(s.file(kKept), c.bytes) << "kept aside as found, for a look";
    ASSERT_EQ(s.state->rowsForNextRun.size(), 1u);
    const auto& row = s.state->rowsForNextRun[0];
    EXPECT_EQ(row.Tipo, "atencao");
    EXPECT_EQ(row.AcaoExecutada, "Registro de substituição pendente recusado: " + c.namedTarget);
    EXPECT_EQ(row.LocalSalvamento, "Guardado em: " + kKept);
    EXPECT_EQ(row.Situacao, "Falha");
    EXPECT_EQ(row.errorEntry, "Registro de substituição pendente recusado (" + c.reason + "): " + kKept);
  }
}

TEST(ReplaceRecovery, RefusedRecordsAreKeptUnderNamesOfTheirOwn) {
  PackageInstallSetup s;
  s.installation.writeFile(kRecord, "primeiro");
  recover(s);
  s.installation.writeFile(kRecord, "segundo");
  recover(s);

  EXPECT_EQ(s.file(kKept), "primeiro");
  EXPECT_EQ(s.file(kBackups + "SubstituicaoPendente.recusado2.txt"), "segundo");
  ASSERT_EQ(s.state->rowsForNextRun.size(), 2u);
  EXPECT_EQ(s.state->rowsForNextRun[1].LocalSalvamento,
            "Guardado em: " + kBackups + "SubstituicaoPendente.recusado2.txt");
}

TEST(ReplaceRecovery, TheRecordStaysUntilTheVersionAsideIsBackInPlace) {
  PackageInstallSetup s;
  s.installation.writeFile(kRecord, recordOf("Exe", kQuelix + "Dravon.exe"));
  s.installation.writeFile(kQuelix + "Dravon.exe.anterior", "antiga");
  // Something in the target's place keeps the installed version from going back.
  s.installation.writeFile(kQuelix + "Dravon.exe\\no-caminho.txt", "x");

  recover(s);

  EXPECT_EQ(s.file(kQuelix + "Dravon.exe.anterior"), "antiga");
  EXPECT_TRUE(s.exists(kRecord)) << "the next start must still know of the version aside";
  ASSERT_EQ(s.state->rowsForNextRun.size(), 1u);
  EXPECT_EQ(s.state->rowsForNextRun[0].Situacao, "Falha");
  EXPECT_EQ(s.state->rowsForNextRun[0].errorEntry,
            "Não foi possível concluir a substituição interrompida: " + kQuelix + "Dravon.exe");

  // Once the obstacle is gone, the next start puts it right and lets the record go.
  std::filesystem::remove_all(s.installation.hostPath(kQuelix + "Dravon.exe"));
  recover(s);
  EXPECT_EQ(s.file(kQuelix + "Dravon.exe"), "antiga");
  EXPECT_FALSE(s.exists(kQuelix + "Dravon.exe.anterior"));
  EXPECT_FALSE(s.exists(kRecord));
  ASSERT_EQ(s.state->rowsForNextRun.size(), 2u);
  EXPECT_EQ(s.state->rowsForNextRun[1].LocalSalvamento, "Versão anterior recolocada");
  EXPECT_EQ(s.state->rowsForNextRun[1].Situacao, "Sucesso");
}

TEST_F(PackageInstall, APackageNeverOverwritesTheRecordOfAReplaceNotYetSettled) {
  const std::string unsettled = recordOf("Exe", kQuelix + "Dravon.exe");
  installation.writeFile(kRecord, unsettled);
  installation.writeFile(kQuelix + "Dravon.exe.anterior", "antiga");
  installation.writeFile(kQuelix + "Quelix.exe", "antiga");
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", publish("Quelix.7z", {{"Quelix.exe", "nova"}}));

  runPhase();

  EXPECT_EQ(file(kRecord), unsettled);
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "antiga");
  EXPECT_FALSE(exists(kQuelix + "Quelix.exe.atualizando"));
  EXPECT_THAT(errorEntries(), ::testing::Contains("Substituição anterior ainda não concluída (" + kRecord +
                                                  "), pacote não instalado: " + kQuelix + "Quelix.exe"));
  EXPECT_TRUE(exists(kDownloads + "Quelix.7z")) << "kept for the next run";
}

}  // namespace
