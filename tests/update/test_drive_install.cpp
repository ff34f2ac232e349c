// The package install from the removable drive: where each package is taken
// from, what is backed up, deleted and copied, and what a failed step leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "drive_install_fixture.h"
#include "release/bare_window.h"
#include "support/suite_programs.h"
#include "update/package_phase.h"
#include "update/package_replace.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using updatetest::drive::kBackups;
using updatetest::drive::kQuelix;
using updatetest::drive::kWebRoot;
namespace layout = updatetest::drive;

using DriveInstall = updatetest::DriveInstallFixture;
using updatetest::DriveInstallSetup;

std::vector<std::string> sortedNames(const std::filesystem::path& archive) {
  auto names = testsupport::list7z(archive);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(DriveInstall, FileAndFolderAreBackedUpDeletedAndCopiedFromTheDrive) {
  installation.writeFile(kQuelix + "Dravon.exe", "antiga");
  installation.writeFile(kBackups + "Dravon.7z", "backup antigo");
  installation.writeFile(kWebRoot + "DUDUrarorirOzo\\index.php", "antiga");
  installation.writeFile(kWebRoot + "DUDUrarorirOzo\\velho.php", "antiga");
  onDrive(layout::kMain + "Dravon.exe", "nova");
  onDrive(layout::kWeb + "index.php", "nova");
  onDrive(layout::kWeb + "js/app.js", "nova");
  onDrive(layout::kReports + "Vendas.fr3", "nova");
  state->fields.UtilizaMobileGarcon = "True";
  addPackage("Dravon.7z", kQuelix + "Dravon.exe", "Exe");
  addPackage("DUDUrarorirOzo.7z", kWebRoot + "DUDUrarorirOzo", "Pasta");
  addPackage("Fast.7z", kQuelix + "Relatorios\\Fast", "Pasta");  // not installed yet

  runPhase();

  const std::string Q = kQuelix, B = kBackups, W = kWebRoot + "DUDUrarorirOzo", F = kQuelix + "Relatorios\\Fast";
  EXPECT_THAT(
      rows(),
      ElementsAre("processo | ** ATUALIZANDO: Dravon.exe ** | ** INICIANDO ** | Sucesso",
                  // The new backup is written first and takes the old one's name only when complete.
                  "rar | Compactando e salvando versão atual: " + Q + "Dravon.exe | (Zip) " + B + "Dravon.7z | Sucesso",
                  "lixeira | Apagando backup antigo: " + B + "Dravon.7z | (Del) " + B + "Dravon.7z | Sucesso",
                  "lixeira | Apagando versão atual " + Q + "Dravon.exe | (Del) Apagando " + Q + "Dravon.exe | Sucesso",
                  "copiando | Copiando Dravon.exe da Unidade: (F:) | (Copy) Copiando Dravon.exe de (F:) para " + Q +
                      "Dravon.exe | Sucesso",

                  "processo | ** ATUALIZANDO: " + W + " ** | ** INICIANDO ** | Sucesso",
                  "rar | Compactando e salvando versão atual: " + W + " | (Zip) " + B + "DUDUrarorirOzo.7z | Sucesso",
                  "lixeira | Apagando versão atual " + W + " | (Del) Apagando " + W + " | Sucesso",
                  "copiando | Copiando DUDUrarorirOzo da Unidade: (F:) | (Copy) Copiando DUDUrarorirOzo de (F:) para " +
                      W + " | Sucesso",

                  "processo | ** ATUALIZANDO: " + F + " ** | ** INICIANDO ** | Sucesso",
                  "lixeira | Apagando versão atual " + F + " | (Del) Apagando " + F + " | Sucesso",
                  "copiando | Copiando Fast da Unidade: (F:) | (Copy) Copiando Fast de (F:) para " + F + " | Sucesso"));
  EXPECT_THAT(errorEntries(), IsEmpty());
  EXPECT_EQ(state->controls.LbGeral.caption, "Fast.7z Atualizado com sucesso");
  EXPECT_TRUE(state->controls.BtnCancelar.enabled);

  EXPECT_EQ(file(Q + "Dravon.exe"), "nova");
  EXPECT_EQ(file(W + "\\index.php"), "nova");
  EXPECT_EQ(file(W + "\\js\\app.js"), "nova");
  EXPECT_FALSE(exists(W + "\\velho.php"));  // the installed folder was deleted before the copy
  EXPECT_EQ(file(F + "\\Vendas.fr3"), "nova");
  EXPECT_THAT(sortedNames(installation.hostPath(B + "Dravon.7z")), ElementsAre("Dravon.exe"));
  EXPECT_THAT(sortedNames(installation.hostPath(B + "DUDUrarorirOzo.7z")),
              ElementsAre("DUDUrarorirOzo", "DUDUrarorirOzo/index.php", "DUDUrarorirOzo/velho.php"));
  EXPECT_FALSE(exists(B + "Fast.7z"));  // nothing was installed to back up
}

// One package for each rule of the removable-drive chain: the source folder it
// names on the drive. A copy of the same name in the main folder, where the
// source is elsewhere, shows that the rule's folder was used.
struct SourceCase {
  const char* Arquivo;
  std::string CaminhoLocal;
  const char* ExePasta;
  std::string driveFolder;
};

TEST(DriveInstallSources, EveryRuleCopiesFromItsFolder) {
  DriveInstallSetup t;
  const std::string Q = kQuelix;
  const SourceCase cases[] = {
      {"ImpressorComandas.7z", Q + "ImpressorComandas.exe", "Exe", layout::kMain},     // 1
      {"VIVOve.7z", Q + "VIVOve.exe", "Exe", layout::kMain},                           // 2
      {"VodivoRIvur.7z", Q + "iFood\\VodivoRIvur.exe", "Exe", layout::kIFood},         // 3
      {"Microterminal.7z", Q + "Microterminal.exe", "Exe", layout::kMain},             // 4
      {"VIVEroveriZID.7z", Q + "VIVEroveriZID.exe", "Exe", layout::kMain},             // 5
      {"CentralDados.7z", Q + "CentralDados.exe", "Exe", layout::kMain},               // 5
      {"DUDUrarorirOzo.7z", kWebRoot + "DUDUrarorirOzo", "Pasta", layout::kWeb},       // 6
      {"RODUvoruze.7z", kWebRoot + "RODUvoruze.apk", "Exe", layout::kMobile},          // 7
      {"DEDIvedeViriro.7z", kWebRoot + "DEDIvedeViriro.apk", "Exe", layout::kMobile},  // 8
      {"Schemas.7z", Q + "NFE\\Schemas", "Pasta", layout::kSchemas},                   // 9
      {"icones.7z", Q + "icones", "Pasta", layout::kIcons},                            // 10
      {"Fast.7z", Q + "Relatorios\\Fast", "Pasta", layout::kReports},                  // 11
      {"RODUvoruzeNode.7z", Q + "RODUvoruze", "Pasta", layout::kNode},                 // 12
      {"Dravon.7z", Q + "Dravon.exe", "Exe", layout::kMain},                           // no rule
      // A folder no rule names: its own folder in the main one, not the whole main folder.
      {"Relatorios.7z", Q + "Relatorios", "Pasta", layout::kMain + "Relatorios/"},
  };
  auto& f = t.state->fields;
  f.UtilizaWhatsAPP = f.UtilizaIFood = f.TemMicroterminal = f.UtilizaMobileForcaVendas = "True";
  f.UtilizaMobileGarcon = "True";
  f.MesasServidorImpressao = f.IdTerminalServerImpressao = "0";
  f.NomeTerminal = "Servidor";
  f.EmiteNotasFiscais = f.UtilizaTef = true;
  // The rules of the two mobile packages look for the archive's name in the
  // working folder; the web and icon rules want those folders installed.
  releasetest::WorkingFolder working(t.installation.root() / "trabalho");
  std::ofstream("RODUvoruze.7z") << "7z";
  std::ofstream("DEDIvedeViriro.7z") << "7z";
  t.installation.writeFile(kWebRoot + "DUDUrarorirOzo\\index.php", "instalada");
  t.installation.writeFile(Q + "icones\\ok.png", "instalada");
  t.installation.createFolder(Q + "iFood\\");

  for (const auto& c : cases) {
    t.addPackage(c.Arquivo, c.CaminhoLocal, c.ExePasta);
    const bool isFile = std::string(c.ExePasta) == "Exe";
    const std::string name = isFile ? c.CaminhoLocal.substr(c.CaminhoLocal.rfind('\\') + 1) : "conteudo.txt";
    t.onDrive(c.driveFolder + name, c.driveFolder);
    if (c.driveFolder != layout::kMain) t.onDrive(layout::kMain + name, "pasta principal");
  }

  t.runPhase();

  EXPECT_THAT(t.failedRows(), IsEmpty());
  EXPECT_THAT(t.errorEntries(), IsEmpty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arquivo);
    const bool isFile = std::string(c.ExePasta) == "Exe";
    EXPECT_EQ(t.file(isFile ? c.CaminhoLocal : c.CaminhoLocal + "\\conteudo.txt"), c.driveFolder);
  }
}

TEST_F(DriveInstall, RecordsThatAreNotCopiedLeaveNoRowAndTouchNothing) {
  state->fields.UtilizaTef = state->fields.EmiteNotasFiscais = true;
  installation.writeFile(kQuelix + "Quelix.exe", "antiga");
  installation.writeFile(kQuelix + "NFE\\Schemas\\nfe.xsd", "antiga");
  installation.writeFile(kQuelix + "ZEVIdi.exe", "antiga");
  installation.writeFile(kQuelix + "ParamTerminal.ini", "antiga");
  installation.writeFile(kQuelix + "Desmarcado.exe", "antiga");
  onDrive(layout::kIcons + "ZEVIdi.exe", "nova");
  onDrive(layout::kIcons + "ParamTerminal.ini", "nova");
  onDrive(layout::kMain + "Desmarcado.exe", "nova");
  onDrive(layout::kMain + "Fora.exe", "nova");
  onDrive(layout::kMain + "Estranho.exe", "nova");
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe");       // not on the drive
  addPackage("Schemas.7z", kQuelix + "NFE\\Schemas", "Pasta");  // not on the drive
  // The card-payment rule wants an installed folder, which a file target never is.
  addPackage("ZEVIdi.7z", kQuelix + "ZEVIdi.exe", "Exe");
  addPackage("ParamTerminal.7z", kQuelix + "ParamTerminal.ini", "Exe");
  addPackage("Desmarcado.7z", kQuelix + "Desmarcado.exe", "Exe").marcado = "False";
  addPackage("Estranho.7z", kQuelix + "Estranho.exe", "Arquivo");  // neither file nor folder
  addPackage("Fora.7z", "C:\\Windows\\Fora.exe", "Exe");           // a portal record pointing outside

  runPhase();

  EXPECT_THAT(rows(), IsEmpty());
  const auto entries = errorEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].rfind("Pacote recusado por segurança: Fora.7z - ", 0), 0u) << entries[0];
  for (const char* name :
       {"Quelix.exe", "NFE\\Schemas\\nfe.xsd", "ZEVIdi.exe", "ParamTerminal.ini", "Desmarcado.exe"}) {
    EXPECT_EQ(file(kQuelix + name), "antiga") << name;
  }
  EXPECT_FALSE(exists(kQuelix + "Estranho.exe"));
  EXPECT_FALSE(exists("C:\\Windows\\Fora.exe"));
  EXPECT_TRUE(std::filesystem::is_empty(installation.hostPath(kBackups)));
}

TEST_F(DriveInstall, InstalledVersionThatCannotBeDeletedIsAnErrorAndStays) {
  testsupport::SuitePrograms programs{installation};
  programs.start(kQuelix + "Quelix.exe");            // the program runs from its file
  programs.start(kQuelix + "RODUvoruze\\node.exe");  // and one from inside a folder package
  installation.writeFile(kQuelix + "RODUvoruze\\server.js", "antiga");
  const std::string program = file(kQuelix + "Quelix.exe");
  onDrive(layout::kMain + "Quelix.exe", "nova");
  onDrive(layout::kNode + "server.js", "nova");
  state->fields.UtilizaMobileGarcon = "True";
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe");
  addPackage("RODUvoruzeNode.7z", kQuelix + "RODUvoruze", "Pasta");

  runPhase();

  const std::string Q = kQuelix, N = kQuelix + "RODUvoruze";
  EXPECT_THAT(
      rows(),
      ElementsAre(
          "processo | ** ATUALIZANDO: Quelix.exe ** | ** INICIANDO ** | Sucesso",
          "rar | Compactando e salvando versão atual: " + Q + "Quelix.exe | (Zip) " + kBackups + "Quelix.7z | Sucesso",
          "lixeira | Apagando versão atual " + Q + "Quelix.exe | (Del) Apagando " + Q + "Quelix.exe | Falha",
          "processo | ** ATUALIZANDO: " + N + " ** | ** INICIANDO ** | Sucesso",
          "rar | Compactando e salvando versão atual: " + N + " | (Zip) " + kBackups + "RODUvoruzeNode.7z | Sucesso",
          // The folder is set aside whole or not at all: nothing to put back.
          "lixeira | Apagando versão atual " + N + " | (Del) Apagando " + N + " | Falha"));
  EXPECT_THAT(
      errorEntries(),
      ElementsAre(StartsWith("Não foi possível APAGAR o arquivo: " + Q + "Quelix.exe - arquivo em uso por Quelix.exe"),
                  StartsWith("Não foi possível APAGAR a pasta: " + N + " - node.exe em uso por node.exe")));
  EXPECT_FALSE(exists(N + ".anterior"));
  EXPECT_FALSE(exists(N + ".atualizando"));
  EXPECT_EQ(file(Q + "Quelix.exe"), program);
  EXPECT_EQ(file(N + "\\server.js"), "antiga");
  EXPECT_NE(state->controls.LbGeral.caption, "RODUvoruzeNode.7z Atualizado com sucesso");
}

struct CopyFailure {
  const char* what;
  const char* Arquivo;
  std::string CaminhoLocal;
  const char* ExePasta;
  bool pullDrive;  // the drive is taken out while the package is being replaced
};

TEST(DriveInstallCopy, FailedCopyLeavesTheInstalledVersionInPlace) {
  const CopyFailure cases[] = {
      {"file, drive taken out", "Dravon.7z", kQuelix + "Dravon.exe", "Exe", true},
      {"folder, drive taken out", "Fast.7z", kQuelix + "Relatorios\\Fast", "Pasta", true},
      {"folder with a broken entry on the drive", "Fast.7z", kQuelix + "Relatorios\\Fast", "Pasta", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DriveInstallSetup t;
    const bool isFile = std::string(c.ExePasta) == "Exe";
    const std::string installed = isFile ? c.CaminhoLocal : c.CaminhoLocal + "\\Vendas.fr3";
    t.installation.writeFile(installed, "antiga");
    if (isFile) {
      t.onDrive(layout::kMain + "Dravon.exe", "nova");
    } else {
      t.onDrive(layout::kReports + "Vendas.fr3", "nova");
      t.onDrive(layout::kReports + "Novo.fr3", "nova");
      std::filesystem::create_symlink("nao-existe.fr3", t.driveRoot / layout::kReports / "Quebrado.fr3");
    }
    t.addPackage(c.Arquivo, c.CaminhoLocal, c.ExePasta);
    if (c.pullDrive) {
      t.duringRun = [&t] {
        if (t.state->controls.LbGeral.caption.rfind("Copiando ", 0) == 0) {
          std::filesystem::remove(t.installation.dosdevices() / "f:");
        }
      };
    }

    t.runPhase();

    const std::string name = c.CaminhoLocal.substr(c.CaminhoLocal.rfind('\\') + 1);
    const auto journal = t.rows();
    // The copy is made beside the installed version, which never leaves its place.
    ASSERT_EQ(journal.size(), 3u) << testing::PrintToString(journal);
    EXPECT_EQ(journal[2], "copiando | Copiando " + name + " da Unidade: (F:) | (Copy) Copiando " + name +
                              " de (F:) para " + c.CaminhoLocal + " | Falha");
    EXPECT_THAT(t.errorEntries(), ElementsAre("Não foi possível COPIAR o arquivo: " + c.CaminhoLocal));
    EXPECT_EQ(t.file(installed), "antiga");
    EXPECT_FALSE(t.exists(c.CaminhoLocal + "\\Novo.fr3"));  // nothing of a half copy stays beside it
    EXPECT_FALSE(t.exists(c.CaminhoLocal + ".atualizando"));
    EXPECT_FALSE(t.exists(c.CaminhoLocal + ".anterior"));
  }
}

// Whenever the install waits (where the operator's stop is read, and where a
// kill is most likely to find it), the target holds a whole version: the copy
// is made beside it, and it is missing only between two renames.
TEST(DriveInstallCopy, TargetIsWholeAtEveryWait) {
  const struct {
    const char* what;
    const char* Arquivo;
    std::string CaminhoLocal;
    const char* ExePasta;
  } cases[] = {
      {"file", "Dravon.7z", kQuelix + "Dravon.exe", "Exe"},
      {"folder", "Fast.7z", kQuelix + "Relatorios\\Fast", "Pasta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DriveInstallSetup t;
    const bool isFile = std::string(c.ExePasta) == "Exe";
    const std::string installed = isFile ? c.CaminhoLocal : c.CaminhoLocal + "\\Vendas.fr3";
    t.installation.writeFile(installed, "antiga");
    t.onDrive(isFile ? layout::kMain + "Dravon.exe" : layout::kReports + "Vendas.fr3", "nova");
    t.addPackage(c.Arquivo, c.CaminhoLocal, c.ExePasta);
    std::vector<std::string> seen;
    t.duringRun = [&] {
      const std::string now = t.exists(installed) ? t.file(installed) : "ausente";
      if (seen.empty() || seen.back() != now) seen.push_back(now);
    };

    t.runPhase();

    EXPECT_THAT(seen, ElementsAre("antiga", "nova"));
    EXPECT_EQ(t.file(installed), "nova");
    EXPECT_FALSE(t.exists(c.CaminhoLocal + ".atualizando"));
    EXPECT_FALSE(t.exists(c.CaminhoLocal + ".anterior"));
  }
}

// A package that was not installed yet and whose copy breaks off: what the
// copy wrote is no program, so nothing of it stays in the installation.
struct FreshCopyFailure {
  const char* what;
  const char* Arquivo;
  std::string CaminhoLocal;
  const char* ExePasta;
};

TEST(DriveInstallCopy, FailedCopyOntoANewTargetLeavesNothingBehind) {
  const FreshCopyFailure cases[] = {
      {"file cut short by the disk", "DEDIvedeViriro.7z", kWebRoot + "DEDIvedeViriro.apk", "Exe"},
      {"folder with a broken entry on the drive", "Fast.7z", kQuelix + "Relatorios\\Fast", "Pasta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DriveInstallSetup t;
    const bool isFile = std::string(c.ExePasta) == "Exe";
    rlimit unlimited{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    if (isFile) {
      // The target's disk takes only the first kilobyte of the new program.
      t.onDrive(layout::kMobile + "DEDIvedeViriro.apk", std::string(64 * 1024, 'n'));
      std::ofstream(t.driveRoot.parent_path() / "DEDIvedeViriro.7z") << "";
      t.state->fields.UtilizaMobileForcaVendas = "True";
      ::signal(SIGXFSZ, SIG_IGN);
      t.duringRun = [&t] {
        if (t.state->controls.LbGeral.caption.rfind("Copiando ", 0) == 0) {
          rlimit full{1024, RLIM_INFINITY};
          ::setrlimit(RLIMIT_FSIZE, &full);
        }
      };
    } else {
      t.installation.createFolder(kQuelix + "Relatorios");
      t.onDrive(layout::kReports + "Vendas.fr3", "nova");
      t.onDrive(layout::kReports + "Novo.fr3", "nova");
      std::filesystem::create_symlink("nao-existe.fr3", t.driveRoot / layout::kReports / "Quebrado.fr3");
    }
    t.addPackage(c.Arquivo, c.CaminhoLocal, c.ExePasta);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(t.driveRoot.parent_path());

    t.runPhase();

    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    std::filesystem::current_path(previous);
    const std::string name = c.CaminhoLocal.substr(c.CaminhoLocal.rfind('\\') + 1);
    EXPECT_THAT(t.failedRows(), ElementsAre("copiando | Copiando " + name + " da Unidade: (F:) | Falha"));
    EXPECT_THAT(t.errorEntries(), ElementsAre("Não foi possível COPIAR o arquivo: " + c.CaminhoLocal));
    EXPECT_FALSE(t.exists(c.CaminhoLocal)) << "a half copy stays installed";
  }
}

TEST_F(DriveInstall, StopRequestSkipsTheLaterPackages) {
  installation.writeFile(kQuelix + "Quelix.exe", "antiga");
  installation.writeFile(kQuelix + "Dravon.exe", "antiga");
  onDrive(layout::kMain + "Quelix.exe", "nova");
  onDrive(layout::kMain + "Dravon.exe", "nova");
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe");
  addPackage("Dravon.7z", kQuelix + "Dravon.exe", "Exe");
  duringRun = [this] {
    if (state->controls.LbGeral.caption.rfind("Copiando Quelix.exe", 0) == 0) state->fields.vCancelar = 1;
  };

  runPhase();

  EXPECT_EQ(rows().size(), 4u);  // the package that was running ends; the next one is not started
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "nova");
  EXPECT_EQ(file(kQuelix + "Dravon.exe"), "antiga");
  EXPECT_FALSE(exists(kBackups + "Dravon.7z"));
}

// Server mode whose run made no portal connection copies from the drive, and
// with no catalogue from the portal it takes the built-in list.
TEST_F(DriveInstall, ServerModeWithoutThePortalCopiesTheBuiltInListFromTheDrive) {
  state->controls.RbBuscaServidorZoz.checked = true;
  state->controls.RbBuscaUnidadeLocal.checked = false;
  installation.writeFile(kQuelix + "Dravon.exe", "antiga");
  onDrive(layout::kMain + "Dravon.exe", "nova");
  onDrive(layout::kMain + "libeay32.dll", "nova");
  update::Archiver archiver(state->files, state->settings, [this] { state->processMessages(); });

  update::installPackages(*state, archiver, update::FetchedPackages{}, release::ReleaseTrust::unverified());

  EXPECT_EQ(state->cdsArquivosAtualizar.size(), 24u);
  EXPECT_EQ(rows().front(), "processo | ** ATUALIZANDO: Dravon.exe ** | ** INICIANDO ** | Sucesso");
  EXPECT_THAT(failedRows(), IsEmpty());
  EXPECT_THAT(errorEntries(), IsEmpty());
  EXPECT_EQ(file(kQuelix + "Dravon.exe"), "nova");
  EXPECT_EQ(file(kQuelix + "libeay32.dll"), "nova");
  EXPECT_EQ(state->controls.LbGeral.caption, "libeay32.7z Atualizado com sucesso");
}

}  // namespace

namespace {

// The version set aside cannot go once the new one is in (here a process holds
// it open by then): the replace record stays, so the next start still knows of
// it, and that start removes it.
TEST_F(DriveInstall, AVersionAsideThatCannotGoKeepsTheRecordForTheNextStart) {
  installation.writeFile(kQuelix + "Dravon.exe", "antiga");
  onDrive(layout::kMain + "Dravon.exe", "nova");
  addPackage("Dravon.7z", kQuelix + "Dravon.exe", "Exe");
  const std::string aside = kQuelix + "Dravon.exe.anterior";
  int holder = -1;
  duringRun = [&] {
    if (holder < 0 && exists(aside)) holder = ::open(installation.hostPath(aside).c_str(), O_RDONLY);
  };

  runPhase();

  ASSERT_GE(holder, 0) << "the version was never set aside";
  EXPECT_EQ(file(kQuelix + "Dravon.exe"), "nova");
  EXPECT_EQ(file(aside), "antiga");
  EXPECT_TRUE(installation.files().fileExists(update::kPendingReplaceRecord));

  ::close(holder);
  update::recoverInterruptedReplace(state->files, state->program.executable, state->rowsForNextRun);
  EXPECT_FALSE(exists(aside));
  EXPECT_FALSE(installation.files().fileExists(update::kPendingReplaceRecord));
  ASSERT_EQ(state->rowsForNextRun.size(), 1u);
  EXPECT_EQ(state->rowsForNextRun[0].LocalSalvamento, "Versão nova mantida");
}

}  // namespace
