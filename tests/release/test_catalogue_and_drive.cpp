// The built-in package list of a removable-drive run and the released version
// found among the scripts on the drive.
#include <string>

#include <gtest/gtest.h>

#include "release/catalogue_filling.h"
#include "release/package_safety.h"
#include "release/release_check.h"
#include "bare_window.h"

namespace {

// Checks what a removable-drive run works out without the portal: the built-in package list, and
// the released version taken from the numbered scripts beside the updater. The tests prepare
// controls, settings and fields on the window state, run the release step, and read the result
// back from that same state. ReleaseCheck takes its context from the state, and
// prepareCatalogueAndReleasedVersion joins both parts; the last test shows that a release-server
// run gets no built-in list from it.
class BuiltInList : public releasetest::BareWindow {};

TEST_F(BuiltInList, TwentyFourRowsOnTheReleaseServer) {
  state->LConfiguracoes = window::SettingsRow{};
  state->LConfiguracoes->FtpAtualizacoes = " http://127.0.0.1:8080/zoz/ ";
  release::fillCatalogueFromBuiltInList(state->LConfiguracoes, state->settings, state->cdsArquivosAtualizar);

  const auto& rows = state->cdsArquivosAtualizar.records();
  ASSERT_EQ(rows.size(), 24u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].Arquivo);
    EXPECT_EQ(rows[i].Id, static_cast<int>(i + 1));
    EXPECT_EQ(rows[i].CaminhoRemoto, "http://127.0.0.1:8080/zoz/AtualizacaoSistema/" + rows[i].Arquivo);
    EXPECT_EQ(rows[i].marcado, "True");
    EXPECT_EQ(rows[i].Baixou2Plano, "");
    // Every built-in row has to pass the package record check, which answers nullopt when it finds
    // no problem.
    EXPECT_EQ(release::packageRecordProblem(rows[i], "C:\\VOZUzavevoz\\Quelix\\RADOvidadevoze.exe"), std::nullopt);
    // Each kind names its target the way the selection dialog shows it.
    EXPECT_FALSE(window::NomeTratadoArquivo(rows[i]).empty());
  }
  // Samples of both kinds of target: a single program, as in row 0, and a folder, marked "Pasta",
  // as in rows 9 and 23.
  EXPECT_EQ(rows[0].Arquivo, "Dravon.7z");
  EXPECT_EQ(rows[0].CaminhoLocal, "C:\\VOZUzavevoz\\Quelix\\Dravon.exe");
  EXPECT_EQ(rows[9].CaminhoLocal, "C:\\xampp\\htdocs\\DUDUrarorirOzo");
  EXPECT_EQ(rows[9].ExePasta, "Pasta");
  EXPECT_EQ(rows[23].Arquivo, "RODUvoruzeNode.7z");
  EXPECT_EQ(rows[23].CaminhoLocal, "C:\\VOZUzavevoz\\Quelix\\RODUvoruze");
  EXPECT_EQ(rows[23].ExePasta, "Pasta");
  EXPECT_FALSE(state->fields.BaixouListaArq);  // the list did not come from the portal
}

// The address in the settings row wins when it is an http one. A blank address, an ftp address or
// closed settings all lead to the installation's own setting.
TEST_F(BuiltInList, BaseAddressFallsBackToTheInstallationsSetting) {
  state->settings.builtInBaseAddress = "https://127.0.0.1/reserva/";
  struct Case {
    const char* what;
    bool settingsOpen;
    const char* FtpAtualizacoes;
    const char* expected;
  };
  const Case cases[] = {
      {"settings row with an http address", true, "http://127.0.0.1/", "http://127.0.0.1/"},
      {"settings row without address", true, "  ", "https://127.0.0.1/reserva/"},
      {"settings row with an ftp address", true, "ftp://127.0.0.1/", "https://127.0.0.1/reserva/"},
      {"settings closed", false, "", "https://127.0.0.1/reserva/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset, the row of the case before would still be there in the "settings closed"
    // case.
    state->LConfiguracoes.reset();
    if (c.settingsOpen) {
      state->LConfiguracoes = window::SettingsRow{};
      state->LConfiguracoes->FtpAtualizacoes = c.FtpAtualizacoes;
    }
    EXPECT_EQ(release::builtInBaseAddress(state->LConfiguracoes, state->settings), c.expected);
  }
}

// The released version of a removable-drive run: the last of the consecutive
// scripts beside the updater from the installed version on.
class DriveScripts : public releasetest::BareWindow {};

// The search starts at the installed version and goes up while the next number has a script. From
// 405 with 405 and 406 present it stops at 406; with 405 and 407 it stops at 405, as 406 is
// missing. If the installed version has no script itself, it stays the released version and found
// is false. Numbers are padded to six digits, so 12 reads 000012, and grow past that when needed.
TEST_F(DriveScripts, ReleasedVersionIsTheLastConsecutiveScript) {
  struct Case {
    const char* what;
    std::vector<const char*> scripts;
    int installed;
    const char* released;
    bool found;
  };
  const Case cases[] = {
      {"two consecutive scripts", {"000405.txt", "000406.txt"}, 405, "000406", true},
      {"installed version above them", {"000405.txt", "000406.txt"}, 407, "000407", false},
      {"a gap stops the search", {"000405.txt", "000407.txt"}, 405, "000405", true},
      {"no script at all", {}, 12, "000012", false},
      {"numbers past six digits", {"999999.txt", "1000000.txt"}, 999999, "1000000", true},
  };
  selectRemovableDrive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path folder = installation.hostPath("F:\\Atualizador");
    // Scripts of the case before must not count. With no scripts to write, the folder is not made
    // again here, so the search also meets a missing folder.
    std::filesystem::remove_all(folder);
    for (const char* name : c.scripts) installation.writeFile(std::string("F:\\Atualizador\\") + name, "SELECT 1;");
    state->fields = window::Fields{};
    state->fields.vVersaoAtual = c.installed;
    // A wrong search folder, to show that a removable-drive run replaces it with the updater's
    // own.
    state->fields.vPathBuscar = "C:\\elsewhere\\";

    release::ReleaseCheck(release::releaseCheckContext(*state)).setReleasedVersion();

    EXPECT_EQ(state->fields.vPathBuscar, "F:\\Atualizador\\");
    EXPECT_EQ(state->fields.VersaoLiberado, c.released);
    EXPECT_EQ(state->controls.LbVersaoLiberada.caption, c.released);
    EXPECT_EQ(state->fields.BaixouScripts, c.found);
  }
}

TEST_F(DriveScripts, RunWithoutPortalTakesTheBuiltInList) {
  selectRemovableDrive();
  state->settings.builtInBaseAddress = "http://127.0.0.1/";
  // The only script has the installed version's own number, so the released version equals the
  // installed one.
  state->fields.vVersaoAtual = 405;
  installation.writeFile("F:\\Atualizador\\000405.txt", "SELECT 1;");

  release::ReleaseCheck check(release::releaseCheckContext(*state));
  check.prepareCatalogueAndReleasedVersion();  // the portal was not consulted

  EXPECT_EQ(state->cdsArquivosAtualizar.size(), 24u);
  EXPECT_EQ(state->fields.VersaoLiberado, "000405");
}

// With the release server selected and no portal answer, the catalogue stays empty and the caption
// keeps the text it had.
TEST_F(DriveScripts, ReleaseServerRunNeverTakesTheBuiltInList) {
  selectReleaseServer();
  state->controls.LbVersaoLiberada.caption = "******";
  release::ReleaseCheck check(release::releaseCheckContext(*state));
  check.prepareCatalogueAndReleasedVersion();
  EXPECT_TRUE(state->cdsArquivosAtualizar.empty());
  EXPECT_EQ(state->controls.LbVersaoLiberada.caption, "******");
}

}  // namespace
