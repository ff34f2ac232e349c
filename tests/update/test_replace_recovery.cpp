// Start-up and a replace record: it acts only on a record this program could
// have written for a safe target and that matches what is on disk, keeps any
// other aside untouched, keeps its record until the installation is put right,
// and a replace not yet settled holds back its own target and no other.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// Path of the first pending record. A second one waits beside it in the backup folder as
// SubstituicaoPendente2.txt, as the last test of this file plants it.
const std::string kRecord = update::kPendingReplaceRecord;
// Where the first refused record ends up. A second refusal in the same installation goes to a
// numbered name instead, so this name is right only while nothing has been refused there before.
const std::string kKept = kBackups + "SubstituicaoPendente.recusado.txt";

// Builds the text of a well-formed record: kind, target, staging place and place aside, each on a
// line ended by a bare LF. For "Exe" and a target X the last two lines are X.atualizando and
// X.anterior. Other spellings of these paths are refused, so cases that need them write their
// bytes by hand.
std::string recordOf(const std::string& kind, const std::string& target) {
  return kind + "\n" + target + "\n" + target + ".atualizando\n" + target + ".anterior\n";
}

// Plays one program start. The rows are appended to rowsForNextRun and not cleared here, so a test
// that calls this twice finds the second start's row at index 1.
void recover(PackageInstallSetup& s) {
  update::recoverInterruptedReplace(s.state->files, s.state->program.executable, s.state->rowsForNextRun);
}

struct PlantedRecord {
  const char* what;
  std::string bytes;                 // the record as found at start-up
  std::vector<std::string> planted;  // files that must come through untouched
  // For a record with CR LF ends, cutting at LF leaves the CR on the target, and the row is
  // expected to show it as "?". For random bytes the expected name is empty.
  std::string namedTarget;           // as the row names it
  // The words expected between the parentheses of the error entry, which tell which check turned
  // the record down.
  std::string reason;
};

// Each case plants a record and some files, runs one start and expects the same outcome: the
// record moved to kKept byte for byte, one failure row, and the planted files unchanged. What
// differs is the reason given, so a record refused by the wrong check fails its case too.
TEST(ReplaceRecovery, ARecordThatIsNotOneOfOursIsKeptAsideAndNothingIsTouched) {
  const std::string outside =
      "o destino (CaminhoLocal) não fica dentro de C:\\VOZUzavevoz\\Quelix\\ ou de C:\\xampp\\htdocs\\";
  const std::string malformed = "não está no formato gravado pelo Atualizador";
  const std::string notTheRecordsKind =
      "o que está no local de reserva não é do tipo que o registro indica (Exe: arquivo, Pasta: pasta)";
  // Acceptable as it stands; the truncated case cuts its last 5 bytes, which leaves a final line
  // ending in ".ante" with no line end.
  const std::string valid = recordOf("Exe", kQuelix + "Dravon.exe");
  // The length is passed because the second byte is zero: built from the pointer alone, the string
  // would stop after one byte.
  const std::string randomBytes("\x8f\x00\x13\xff\x7f recorde\x01\n\n\n\n", 16);
  // The target cases keep to the record's format and fail on where the path leads; the malformed
  // ones name a place inside the installation or nothing readable. In the last two the text is in
  // order, and only the comparison with the disk shows that the kind does not fit.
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
      // Never set aside by this program, which moves only the installed version of the record's kind there.
      {"a folder's record with files in the target's place and aside",
       recordOf("Pasta", kQuelix + "Dravon.exe"),
       {kQuelix + "Dravon.exe", kQuelix + "Dravon.exe.anterior", kQuelix + "Dravon.exe.atualizando\\Dravon.exe"},
       kQuelix + "Dravon.exe",
       notTheRecordsKind},
      {"a file's record with a folder aside",
       recordOf("Exe", kQuelix + "Dravon.exe"),
       {kQuelix + "Dravon.exe.anterior\\Dravon.exe"},
       kQuelix + "Dravon.exe",
       notTheRecordsKind},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh installation for each case: with a shared one, the second refused record would get a
    // numbered name and the check of kKept would read the first case's bytes.
    PackageInstallSetup s;
    s.installation.writeFile(kRecord, c.bytes);
    // The same text goes into every planted file, so a file that was moved, deleted or overwritten
    // shows when it is read back below.
    for (const auto& file : c.planted) s.installation.writeFile(file, "do operador");

    recover(s);

    for (const auto& file : c.planted) EXPECT_EQ(s.file(file), "do operador") << file;
    EXPECT_FALSE(s.exists(kRecord));
    EXPECT_EQ(s.file(kKept), c.bytes) << "kept aside as found, for a look";
    // An assertion that ends the test, because the next line takes element 0.
    ASSERT_EQ(s.state->rowsForNextRun.size(), 1u);
    const auto& row = s.state->rowsForNextRun[0];
    EXPECT_EQ(row.Tipo, "atencao");
    EXPECT_EQ(row.AcaoExecutada, "Registro de substituição pendente recusado: " + c.namedTarget);
    EXPECT_EQ(row.LocalSalvamento, "Guardado em: " + kKept);
    EXPECT_EQ(row.Situacao, "Falha");
    EXPECT_EQ(row.errorEntry, "Registro de substituição pendente recusado (" + c.reason + "): " + kKept);
  }
}

// Two starts in one installation, each finding an unreadable record. The second refusal must not
// overwrite what the first kept, for that copy may be the sole trace of what was found.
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

// The state is that of a replace cut off after the installed version was moved aside and before
// the new one took its place. Putting it back needs the target's name free; while it is not, both
// the record and the version aside must survive the start.
TEST(ReplaceRecovery, TheRecordStaysUntilTheVersionAsideIsBackInPlace) {
  PackageInstallSetup s;
  s.installation.writeFile(kRecord, recordOf("Exe", kQuelix + "Dravon.exe"));
  // Only the version aside exists as a file, so losing it here would lose the program.
  s.installation.writeFile(kQuelix + "Dravon.exe.anterior", "antiga");
  // Something in the target's place keeps the installed version from going back.
  s.installation.writeFile(kQuelix + "Dravon.exe\\no-caminho.txt", "x");

  recover(s);

  EXPECT_EQ(s.file(kQuelix + "Dravon.exe.anterior"), "antiga");
  EXPECT_TRUE(s.exists(kRecord)) << "the next start must still know of the version aside";
  ASSERT_EQ(s.state->rowsForNextRun.size(), 1u);
  // Reported as a failure, yet the record is not refused: it is well formed and the aside is a
  // file, as "Exe" asks.
  EXPECT_EQ(s.state->rowsForNextRun[0].Situacao, "Falha");
  EXPECT_EQ(s.state->rowsForNextRun[0].errorEntry,
            "Não foi possível concluir a substituição interrompida: " + kQuelix + "Dravon.exe");

  // Once the obstacle is gone, the next start puts it right and lets the record go.
  std::filesystem::remove_all(s.installation.hostPath(kQuelix + "Dravon.exe"));
  recover(s);
  EXPECT_EQ(s.file(kQuelix + "Dravon.exe"), "antiga");
  EXPECT_FALSE(s.exists(kQuelix + "Dravon.exe.anterior"));
  EXPECT_FALSE(s.exists(kRecord));
  // One row from the blocked start and one from this one, so the success is at index 1.
  ASSERT_EQ(s.state->rowsForNextRun.size(), 2u);
  EXPECT_EQ(s.state->rowsForNextRun[1].LocalSalvamento, "Versão anterior recolocada");
  EXPECT_EQ(s.state->rowsForNextRun[1].Situacao, "Sucesso");
}

// A replace that cannot be settled now holds back its own target, and no
// other: the others write records of their own, and its record stays as it was.
TEST_F(PackageInstall, AReplaceNotYetSettledHoldsBackOnlyItsOwnTarget) {
  // Kept in a variable to compare the record on disk, after the phase, with the very bytes written
  // here.
  const std::string unsettled = recordOf("Exe", kQuelix + "Dravon.exe");
  installation.writeFile(kRecord, unsettled);
  installation.writeFile(kQuelix + "Dravon.exe", "nova");
  // With both the new version in place and the old one aside, the replace of Dravon.exe still has
  // its clean-up to do. Installing over it would need the .anterior name that is already taken.
  installation.writeFile(kQuelix + "Dravon.exe.anterior", "antiga");
  installation.writeFile(kQuelix + "Quelix.exe", "antiga");
  installation.writeFile(kQuelix + "Relatorios\\Fast\\Vendas.fr3", "antiga");
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", publish("Quelix.7z", {{"Quelix.exe", "nova"}}));
  // Spelled in capitals, unlike the record's Dravon.exe: the hold must compare paths without
  // regard to case, or this package would slip past it.
  addPackage("Dravon.7z", kQuelix + "DRAVON.EXE", "Exe", publish("Dravon.7z", {{"DRAVON.EXE", "mais nova"}}));
  addPackage("Relatorios.7z", kQuelix + "Relatorios", "Pasta",
             publish("Relatorios.7z", {{"Relatorios/Fast/Vendas.fr3", "nova"}}));

  runPhase();

  EXPECT_EQ(file(kRecord), unsettled);
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "nova");
  // Still "nova" from the earlier replace, not the "mais nova" of the package held back.
  EXPECT_EQ(file(kQuelix + "Dravon.exe"), "nova");
  EXPECT_EQ(file(kQuelix + "Dravon.exe.anterior"), "antiga");
  EXPECT_EQ(file(kQuelix + "Relatorios\\Fast\\Vendas.fr3"), "nova");
  EXPECT_FALSE(exists(kQuelix + "Quelix.exe.atualizando"));
  EXPECT_EQ(update::pendingReplaceRecords(installation.files()), std::vector<std::string>{kRecord})
      << "the records of the packages installed went with them";
  // Exactly one entry: the held package is reported under its own spelling, and the other two add
  // none.
  EXPECT_THAT(errorEntries(), ::testing::ElementsAre("Substituição anterior ainda não concluída (" + kRecord +
                                                     "), pacote não instalado: " + kQuelix + "DRAVON.EXE"));
  EXPECT_TRUE(exists(kDownloads + "Dravon.7z")) << "kept for the next run";
}

// A record of ours that the start cannot settle yet (here the version aside
// is held open by another program) stays as it is, and a later start settles it.
TEST(ReplaceRecovery, ARecordThatCannotBeSettledNowIsTriedAgainAtEachStart) {
  PackageInstallSetup s;
  s.installation.writeFile(kRecord, recordOf("Exe", kQuelix + "Dravon.exe"));
  // The new version is in place, so settling this record means deleting the one aside and keeping
  // the target.
  s.installation.writeFile(kQuelix + "Dravon.exe", "nova");
  s.installation.writeFile(kQuelix + "Dravon.exe.anterior", "antiga");
  const std::string second = kBackups + "SubstituicaoPendente2.txt";
  s.installation.writeFile(second, recordOf("Pasta", kQuelix + "icones"));
  // Here the target is missing and only the aside exists, so settling means the opposite: the
  // folder goes back under its own name.
  s.installation.writeFile(kQuelix + "icones.anterior\\a.ico", "antiga");
  {
    // The open stream is the obstacle. The enclosing block ends its life, and with it the hold,
    // before the second start below.
    std::ifstream holder(s.installation.hostPath(kQuelix + "Dravon.exe.anterior"));
    ASSERT_TRUE(holder.is_open());

    recover(s);

    EXPECT_EQ(s.file(kQuelix + "Dravon.exe.anterior"), "antiga");
    EXPECT_EQ(s.file(kRecord), recordOf("Exe", kQuelix + "Dravon.exe"));
    EXPECT_EQ(s.file(kQuelix + "icones\\a.ico"), "antiga") << "the other record is settled all the same";
    EXPECT_FALSE(s.exists(second));
    // Rows come in the order of the records: the blocked one first, the settled one second. A
    // failure on the first must not end the loop over the rest.
    ASSERT_EQ(s.state->rowsForNextRun.size(), 2u);
    EXPECT_EQ(s.state->rowsForNextRun[0].Situacao, "Falha");
    EXPECT_EQ(s.state->rowsForNextRun[0].errorEntry,
              "Não foi possível concluir a substituição interrompida: " + kQuelix + "Dravon.exe");
    EXPECT_EQ(s.state->rowsForNextRun[1].LocalSalvamento, "Versão anterior recolocada");
  }

  recover(s);
  EXPECT_EQ(s.file(kQuelix + "Dravon.exe"), "nova");
  EXPECT_FALSE(s.exists(kQuelix + "Dravon.exe.anterior"));
  EXPECT_TRUE(update::pendingReplaceRecords(s.installation.files()).empty());
  // The two rows of the first start and one more: the record settled then is gone and is not
  // reported again.
  ASSERT_EQ(s.state->rowsForNextRun.size(), 3u);
  EXPECT_EQ(s.state->rowsForNextRun[2].LocalSalvamento, "Versão nova mantida");
  EXPECT_EQ(s.state->rowsForNextRun[2].Situacao, "Sucesso");
}

}  // namespace
