// The install steps of a package from the release server: store, back up,
// extract beside the target and swap in, the background copy, damaged and
// hostile archives, and what a failed or cut-off step leaves.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <fstream>

#include "package_install_fixture.h"
#include "support/damaged_archives.h"
#include "sysutil/sha256.h"
#include "update/package_replace.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using updatetest::kBackups;
using updatetest::kDownloads;
using updatetest::kQuelix;
using updatetest::kWebRoot;

using PackageInstall = updatetest::PackageInstallFixture;
using updatetest::PackageInstallSetup;

// Quelix.exe installed as "antiga" with a stored copy and a backup left by an earlier run.
void installOldQuelix(PackageInstallSetup& s) {
  s.installation.writeFile(kQuelix + "Quelix.exe", "antiga");
  s.installation.writeFile(kDownloads + "Quelix.7z", "copia de outra execucao");
  s.installation.writeFile(kBackups + "Quelix.7z", "backup antigo");
}

// The web folder installed with a file the new version no longer has.
void installOldWeb(PackageInstallSetup& s) {
  s.installation.writeFile(kWebRoot + "Web\\index.html", "antiga");
  s.installation.writeFile(kWebRoot + "Web\\velho.txt", "antiga");
}

// Holds a file open for its life, as a running program holds its own file.
class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY)) {}
  ~HeldFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

TEST_F(PackageInstall, FileFolderAndNewPackageAreInstalledWithTheirBackups) {
  installOldQuelix(*this);
  installOldWeb(*this);
  const auto quelix = publish("Quelix.7z", {{"Quelix.exe", "nova"}});
  const auto web = publish("Web.7z", {{"Web/index.html", "nova"}, {"Web/js/app.js", "nova"}});
  const auto novo = publish("Novo.7z", {{"Novo.exe", "nova"}});
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", quelix);
  addPackage("Web.7z", kWebRoot + "Web", "Pasta", web);
  addPackage("Novo.7z", kQuelix + "Novo.exe", "Exe", novo);

  runPhase();

  const std::string Q = kQuelix, D = kDownloads, B = kBackups;
  EXPECT_THAT(rows(),
              ElementsAre(  // Fetched and stored while the suite still runs,
                  "download | Baixando (" + quelix + ") | " + D + "Quelix.7z | Sucesso",
                  "lixeira | Apagando: " + D + "Quelix.7z | (Del) " + D + "Quelix.7z | Sucesso",
                  "salvando | Salvando arquivo: " + D + "Quelix.7z | (Save) " + D + "Quelix.7z | Sucesso",
                  "download | Baixando (" + web + ") | " + D + "Web.7z | Sucesso",
                  "salvando | Salvando arquivo: " + D + "Web.7z | (Save) " + D + "Web.7z | Sucesso",
                  "download | Baixando (" + novo + ") | " + D + "Novo.7z | Sucesso",
                  "salvando | Salvando arquivo: " + D + "Novo.7z | (Save) " + D + "Novo.7z | Sucesso",

                  // then installed.
                  "processo | ** ATUALIZANDO: Quelix.exe ** | ** INICIANDO ** | Sucesso",
                  // The new backup is written first; the old one goes only as the new one takes its name.
                  "rar | Compactando e salvando versão atual: " + Q + "Quelix.exe | (Zip) " + B + "Quelix.7z | Sucesso",
                  "lixeira | Apagando backup antigo: " + B + "Quelix.7z | (Del) " + B + "Quelix.7z | Sucesso",
                  "rar | Descompactando versão baixada: " + Q + "Quelix.exe | (UnZip) " + Q + "Quelix.exe | Sucesso",
                  "lixeira | Apagando: " + D + "Quelix.7z | (Del) " + D + "Quelix.7z | Sucesso",

                  "processo | ** ATUALIZANDO: " + kWebRoot + "Web ** | ** INICIANDO ** | Sucesso",
                  "rar | Compactando e salvando versão atual: " + kWebRoot + "Web | (Zip) " + B + "Web.7z | Sucesso",
                  "rar | Descompactando versão baixada: " + kWebRoot + "Web | (UnZip) " + kWebRoot + "Web | Sucesso",
                  "lixeira | Apagando: " + D + "Web.7z | (Del) " + D + "Web.7z | Sucesso",

                  "processo | ** ATUALIZANDO: Novo.exe ** | ** INICIANDO ** | Sucesso",
                  "rar | Descompactando versão baixada: " + Q + "Novo.exe | (UnZip) " + Q + "Novo.exe | Sucesso",
                  "lixeira | Apagando: " + D + "Novo.7z | (Del) " + D + "Novo.7z | Sucesso"));
  EXPECT_THAT(errorEntries(), IsEmpty());
  EXPECT_EQ(state->controls.LbGeral.caption, "Novo.7z Atualizado com sucesso");
  EXPECT_TRUE(state->controls.BtnCancelar.enabled);

  EXPECT_EQ(file(Q + "Quelix.exe"), "nova");
  EXPECT_EQ(file(kWebRoot + "Web\\index.html"), "nova");
  EXPECT_EQ(file(kWebRoot + "Web\\js\\app.js"), "nova");
  EXPECT_FALSE(exists(kWebRoot + "Web\\velho.txt"));  // the old folder was removed before the extraction
  EXPECT_EQ(file(Q + "Novo.exe"), "nova");
  EXPECT_THAT(archiveNames(B + "Quelix.7z"), ElementsAre("Quelix.exe"));
  EXPECT_THAT(archiveNames(B + "Web.7z"), ElementsAre("Web", "Web/index.html", "Web/velho.txt"));
  EXPECT_FALSE(exists(B + "Novo.7z"));
  for (const char* temporary : {"Quelix.7z.novo", "Web.7z.novo"}) EXPECT_FALSE(exists(B + temporary)) << temporary;
  for (const char* stored : {"Quelix.7z", "Web.7z", "Novo.7z"}) EXPECT_FALSE(exists(D + stored)) << stored;

  // HEAD then GET, once each, with the suite's user agent.
  const auto requests = server.requestsFor(packagePath("Quelix.7z"));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "HEAD");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].header("User-Agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36");
  // The watchdog of the last package is reset.
  EXPECT_FALSE(state->timers.TimerDownload.enabled);
  EXPECT_EQ(state->fields.ContadorGet, 0);
  EXPECT_EQ(state->fields.FBytesToTransfer, 0);
}

TEST_F(PackageInstall, BackgroundCopyIsInstalledWithoutATransfer) {
  installation.writeFile(kQuelix + "Quelix.exe", "antiga");
  const auto url = server.url(packagePath("Quelix.7z"));  // nothing served there
  testsupport::make7zOfTexts(installation.hostPath(kDownloads + "Quelix.7z"), {{"Quelix.exe", "nova"}});
  state->fields.SegundoPlano = true;
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", url).Baixou2Plano = "True";

  runPhase();

  EXPECT_THAT(rows(), ElementsAre("download | Baixando (" + url + ") | " + kDownloads + "Quelix.7z | Sucesso",
                                  "salvando | Salvando arquivo: " + kDownloads + "Quelix.7z | (Save) " + kDownloads +
                                      "Quelix.7z | Sucesso",
                                  "processo | ** ATUALIZANDO: Quelix.exe ** | ** INICIANDO ** | Sucesso",
                                  "rar | Compactando e salvando versão atual: " + kQuelix + "Quelix.exe | (Zip) " +
                                      kBackups + "Quelix.7z | Sucesso",
                                  "rar | Descompactando versão baixada: " + kQuelix + "Quelix.exe | (UnZip) " +
                                      kQuelix + "Quelix.exe | Sucesso",
                                  "lixeira | Apagando: " + kDownloads + "Quelix.7z | (Del) " + kDownloads +
                                      "Quelix.7z | Sucesso"));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "nova");
  EXPECT_THAT(errorEntries(), IsEmpty());
}

// Once installed, the stored archive is only clutter: when it cannot go (here another
// process holds it open, which Windows refuses to delete), its row fails and no
// error entry is added.
TEST_F(PackageInstall, StoredArchiveThatCannotBeDeletedFailsItsRowOnly) {
  installation.writeFile(kQuelix + "Quelix.exe", "antiga");
  const auto stored = installation.hostPath(kDownloads + "Quelix.7z");
  testsupport::make7zOfTexts(stored, {{"Quelix.exe", "nova"}});
  state->fields.SegundoPlano = true;
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", server.url(packagePath("Quelix.7z"))).Baixou2Plano = "True";
  const HeldFile holder(stored);
  ASSERT_TRUE(holder.held());

  runPhase();

  const auto journal = rows();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back(),
            "lixeira | Apagando: " + kDownloads + "Quelix.7z | (Del) " + kDownloads + "Quelix.7z | Falha");
  EXPECT_THAT(errorEntries(), IsEmpty());
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "nova");
  EXPECT_TRUE(exists(kDownloads + "Quelix.7z"));
}

// Only a "True" mark with its archive in the folder skips the transfer; every
// other record is fetched, installed and never failed for want of a transfer.
TEST_F(PackageInstall, OnlyAMarkedArchiveStillInTheFolderSkipsTheTransfer) {
  struct Case {
    const char* arquivo;
    const char* mark;
    bool storedCopy;
    bool transferred;
  };
  const Case cases[] = {
      {"Marcado.7z", "True", true, false},
      {"Interno.7z", "", true, true},     // a built-in record: no mark at all
      {"Falso.7z", "False", true, true},  // a copy left by another process
      {"Apagado.7z", "True", false, true},
  };
  state->fields.SegundoPlano = true;
  for (const Case& c : cases) {
    const std::string exe = std::string(c.arquivo).substr(0, std::string(c.arquivo).size() - 3) + ".exe";
    const auto url = publish(c.arquivo, {{exe, "nova do servidor"}});
    if (c.storedCopy) {
      testsupport::make7zOfTexts(installation.hostPath(kDownloads + c.arquivo), {{exe, "guardada"}});
    }
    addPackage(c.arquivo, kQuelix + exe, "Exe", url).Baixou2Plano = c.mark;
  }

  runPhase();

  EXPECT_THAT(errorEntries(), IsEmpty());
  for (const Case& c : cases) {
    const std::string exe = std::string(c.arquivo).substr(0, std::string(c.arquivo).size() - 3) + ".exe";
    EXPECT_EQ(server.requestsFor(packagePath(c.arquivo)).size(), c.transferred ? 2u : 0u) << c.arquivo;
    EXPECT_EQ(file(kQuelix + exe), c.transferred ? "nova do servidor" : "guardada") << c.arquivo;
    EXPECT_FALSE(exists(kDownloads + c.arquivo)) << c.arquivo;
  }
}

// The portal's digest is checked on what was received (the transfer's part
// file) or on the background copy; an archive that does not match is dropped,
// part file included, and the package is fetched again under the retry rules.
TEST(PackageInstallDigest, ArchiveThatDoesNotMatchIsDroppedAndFetchedAgain) {
  struct Case {
    const char* what;
    bool backgroundCopy;    // a pre-downloaded archive of other bytes lies in the download folder
    bool serverSendsRight;  // the release server sends the archive the digest names
    const char* installedAfter;
    std::size_t transfers;  // the background copy is the first of the three attempts
  };
  const Case cases[] = {
      {"transfer of other bytes", false, false, "antiga", 3},
      {"background copy of other bytes, server right", true, true, "nova", 1},
      {"background copy and server both wrong", true, false, "antiga", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackageInstallSetup t;
    t.installation.writeFile(kQuelix + "Quelix.exe", "antiga");
    const auto released = t.installation.root() / "liberado.7z";
    testsupport::make7zOfTexts(released, {{"Quelix.exe", "nova"}});
    const auto url = t.publish("Quelix.7z", {{"Quelix.exe", c.serverSendsRight ? "nova" : "trocada"}});
    if (c.serverSendsRight) t.server.serveFile(t.packagePath("Quelix.7z"), released);
    if (c.backgroundCopy) {
      testsupport::make7zOfTexts(t.installation.hostPath(kDownloads + "Quelix.7z"), {{"Quelix.exe", "guardada"}});
      t.state->fields.SegundoPlano = true;
    }
    auto& record = t.addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", url);
    record.Baixou2Plano = c.backgroundCopy ? "True" : "False";
    record.Sha256 = sysutil::sha256HexOfFile(released);
    t.view.answerNext(window::Answer::No);  // after three attempts: do not try again

    t.runPhase();

    EXPECT_EQ(t.file(kQuelix + "Quelix.exe"), c.installedAfter);
    EXPECT_EQ(t.requests("Quelix.7z", "GET"), c.transfers);
    EXPECT_FALSE(t.exists(kDownloads + "Quelix.7z"));
    EXPECT_FALSE(t.exists(kDownloads + "Quelix.7z.part"));
    EXPECT_EQ(std::filesystem::exists(t.installation.hostPath(kBackups + "Quelix.7z")),
              std::string(c.installedAfter) == "nova")
        << "a backup only for the archive that is installed";
  }
}

TEST_F(PackageInstall, ExtractionWithoutTheTargetLeavesTheInstalledVersion) {
  installOldQuelix(*this);
  installOldWeb(*this);
  // Archives that do not hold what their records name.
  const auto quelix = publish("Quelix.7z", {{"Outro.exe", "nova"}});
  const auto web = publish("Web.7z", {{"Outra/index.html", "nova"}});
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", quelix);
  addPackage("Web.7z", kWebRoot + "Web", "Pasta", web);

  runPhase();

  const auto journal = rows();
  ASSERT_EQ(journal.size(), 12u);
  EXPECT_EQ(journal[8], "rar | Descompactando versão baixada: " + kQuelix + "Quelix.exe | (UnZip) " + kQuelix +
                            "Quelix.exe | Falha");
  EXPECT_EQ(journal[11],
            "rar | Descompactando versão baixada: " + kWebRoot + "Web | (UnZip) " + kWebRoot + "Web | Falha");
  EXPECT_THAT(
      errorEntries(),
      ElementsAre("Não foi possível EXTRAIR o arquivo: " + kDownloads + "Quelix.7z PARA " + kQuelix + "Quelix.exe",
                  "Não foi possível EXTRAIR o arquivo: " + kDownloads + "Web.7z PARA " + kWebRoot + "Web"));
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "antiga");
  EXPECT_EQ(file(kWebRoot + "Web\\index.html"), "antiga");
  EXPECT_EQ(file(kWebRoot + "Web\\velho.txt"), "antiga");
  EXPECT_FALSE(exists(kQuelix + "Outro.exe"));
  EXPECT_FALSE(exists(kQuelix + "Quelix.exe.atualizando"));
  EXPECT_FALSE(exists(kWebRoot + "Web.atualizando"));
  EXPECT_TRUE(exists(kDownloads + "Quelix.7z"));  // the archive is kept for a look
  EXPECT_NE(state->controls.LbGeral.caption, "Web.7z Atualizado com sucesso");
}

TEST_F(PackageInstall, TargetThatCannotBeRemovedIsNotExtractedOver) {
  installation.writeFile(kQuelix + "Quelix.exe", "antiga");
  installOldWeb(*this);
  ASSERT_TRUE(installation.files().setReadOnly(kQuelix + "Quelix.exe", true));
  HeldFile program(installation.hostPath(kQuelix + "Quelix.exe"));
  HeldFile page(installation.hostPath(kWebRoot + "Web\\index.html"));
  ASSERT_TRUE(program.held() && page.held());
  const auto quelix = publish("Quelix.7z", {{"Quelix.exe", "nova"}});
  const auto web = publish("Web.7z", {{"Web/index.html", "nova"}, {"Web/js/app.js", "nova"}});
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", quelix);
  addPackage("Web.7z", kWebRoot + "Web", "Pasta", web);

  runPhase();

  const auto journal = rows();
  ASSERT_EQ(journal.size(), 10u);
  EXPECT_EQ(journal[6], "rar | Descompactando versão baixada: " + kQuelix + "Quelix.exe | (UnZip) " + kQuelix +
                            "Quelix.exe | Falha");
  EXPECT_EQ(journal[9],
            "rar | Descompactando versão baixada: " + kWebRoot + "Web | (UnZip) " + kWebRoot + "Web | Falha");
  // Each entry says why: the read-only file, and the page this process holds open.
  EXPECT_THAT(errorEntries(),
              ElementsAre("Não foi possível APAGAR o arquivo: " + kQuelix + "Quelix.exe - somente leitura",
                          "Não foi possível APAGAR a pasta: " + kWebRoot + "Web - index.html em uso por " +
                              std::filesystem::read_symlink("/proc/self/exe").filename().string() + " (processo " +
                              std::to_string(::getpid()) + ")"));
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "antiga");
  EXPECT_EQ(file(kWebRoot + "Web\\index.html"), "antiga");
  EXPECT_EQ(file(kWebRoot + "Web\\velho.txt"), "antiga");
  EXPECT_FALSE(exists(kWebRoot + "Web\\js\\app.js"));
  EXPECT_TRUE(exists(kDownloads + "Quelix.7z"));
}

// A program of the installation that runs while its package is installed.
class RunningProgram {
 public:
  explicit RunningProgram(const std::filesystem::path& file) {
    std::filesystem::copy_file("/bin/sleep", file, std::filesystem::copy_options::overwrite_existing);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(file.c_str(), file.filename().c_str(), "60", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Until exec has happened the process still runs the test's own program.
    for (int poll = 0; poll < 500 && std::filesystem::read_symlink("/proc/" + id() + "/exe") != file; ++poll) {
      ::usleep(10'000);
    }
  }
  ~RunningProgram() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  std::string id() const { return std::to_string(pid_); }

 private:
  pid_t pid_;
};

TEST_F(PackageInstall, TheDeleteEntryNamesTheProgramThatRunsTheFile) {
  // A name of no suite program: no other test ends it by name meanwhile.
  const std::string target = kQuelix + "Balanca.exe";
  installation.writeFile(target, "");
  RunningProgram balanca(installation.hostPath(target));
  addPackage("Balanca.7z", target, "Exe", publish("Balanca.7z", {{"Balanca.exe", "nova"}}));

  runPhase();

  EXPECT_THAT(errorEntries(), ElementsAre("Não foi possível APAGAR o arquivo: " + target +
                                          " - arquivo em uso por Balanca.exe (processo " + balanca.id() + ")"));
  EXPECT_TRUE(exists(target));
}

struct GuardedFailure {
  const char* what;
  std::function<void(PackageInstallSetup&)> arrange;
  std::size_t failedRow;
  std::string status;  // the status line of the failed step
};

TEST_F(PackageInstall, ExceptionInAGuardedStepIsAnAttentionRowAndAnErrorEntry) {
  const GuardedFailure cases[] = {
      {"the archiver cannot be started",
       [](PackageInstallSetup& t) { t.state->settings.archiverProgram = (t.installation.root() / "sem-7zz").string(); },
       4, "Compactando e salvando versão atual: " + kQuelix + "Quelix.exe"},
      {"the archive cannot get its stored name",
       [](PackageInstallSetup& t) {
         const auto stored = t.installation.hostPath(kDownloads + "Quelix.7z");
         std::filesystem::remove(stored);
         std::filesystem::create_directory(stored);  // a folder in the way
       },
       1, "Salvando arquivo: " + kDownloads + "Quelix.7z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PackageInstallSetup t;
    installOldQuelix(t);
    c.arrange(t);
    t.addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", t.publish("Quelix.7z", {{"Quelix.exe", "nova"}}));

    t.runPhase();

    const auto journal = t.rows();
    ASSERT_EQ(journal.size(), c.failedRow + 1);
    const auto& row = t.state->TbAndamento.row(c.failedRow);
    EXPECT_EQ(row.Tipo, "atencao");
    EXPECT_EQ(row.AcaoExecutada, c.status);
    EXPECT_EQ(row.LocalSalvamento.rfind("Erro: ", 0), 0u) << row.LocalSalvamento;
    EXPECT_EQ(row.Situacao, "Falha");
    EXPECT_EQ(row.HoraInicio, row.HoraTermino);
    const auto entries = t.errorEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rfind(c.status + " - Erro: ", 0), 0u) << entries[0];
    EXPECT_EQ(t.file(kQuelix + "Quelix.exe"), "antiga");
    EXPECT_EQ(t.file(kBackups + "Quelix.7z"), "backup antigo") << "the previous backup stays";
    EXPECT_FALSE(t.exists(kBackups + "Quelix.7z.novo"));
    EXPECT_NE(t.state->controls.LbGeral.caption, "Quelix.7z Atualizado com sucesso");
  }
}

TEST_F(PackageInstall, RowsThatAreNotNeededOrNotSafeAreSkipped) {
  const auto url = publish("Quelix.7z", {{"Quelix.exe", "nova"}});
  addPackage("Desmarcado.7z", kQuelix + "Desmarcado.exe", "Exe", url).marcado = "False";
  addPackage("VIVOve.7z", kQuelix + "VIVOve.exe", "Exe", url);  // the messaging module is off
  addPackage("Fora.7z", "C:\\Windows\\system32\\Fora.exe", "Exe", url);
  addPackage("..\\Subindo.7z", kQuelix + "Subindo.exe", "Exe", url);
  addPackage("Arquivo.7z", kQuelix + "Arquivo.exe", "Exe", "file:///etc/passwd");
  addPackage("ForaDesmarcado.7z", "C:\\Windows\\ForaDesmarcado.exe", "Exe", url).marcado = "False";
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", url);

  runPhase();

  ASSERT_EQ(rows().size(), 5u);  // the last package only, installed for the first time
  EXPECT_EQ(rows()[2], "processo | ** ATUALIZANDO: Quelix.exe ** | ** INICIANDO ** | Sucesso");
  const auto entries = errorEntries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].rfind("Pacote recusado por segurança: Fora.7z - ", 0), 0u) << entries[0];
  EXPECT_EQ(entries[1].rfind("Pacote recusado por segurança: ..\\Subindo.7z - ", 0), 0u) << entries[1];
  EXPECT_EQ(entries[2].rfind("Pacote recusado por segurança: Arquivo.7z - ", 0), 0u) << entries[2];
  EXPECT_EQ(requests("Quelix.7z", "GET"), 1u);
  EXPECT_EQ(server.requests().size(), 2u);
  EXPECT_FALSE(exists("C:\\Windows\\system32\\Fora.exe"));
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "nova");
}

}  // namespace

namespace {

// A package archive as the release server delivers it, damaged or not, and
// what 7-Zip must have said about it.
struct DamagedPackage {
  const char* what;
  // Damages the served archive whose proper entry is `entry` ("Quelix.exe", "Web/index.html").
  std::function<void(const std::filesystem::path& served, const std::string& entry)> damage;
  const char* says;  // in the error entry, after the archive's name
};

using Kind = testsupport::TarEntry::Kind;

// A tar archive with the package's proper entry and one that must never be written.
std::function<void(const std::filesystem::path&, const std::string&)> hostile(testsupport::TarEntry entry) {
  return [entry](const std::filesystem::path& served, const std::string& proper) {
    testsupport::writeTar(served, {{proper, Kind::File, "nova", ""}, entry});
  };
}

// A 7z archive (7-Zip's own format keeps links too) with the proper entry and a symbolic link beside it.
void sevenZipWithALink(const std::filesystem::path& served, const std::string& proper) {
  const auto folder = served.parent_path() / "com-link";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories((folder / proper).parent_path());
  std::ofstream(folder / proper) << "nova";
  std::filesystem::create_symlink("/etc/passwd", folder / "fora.exe");
  const std::string top = proper.substr(0, proper.find('/'));
  testsupport::make7z(served, folder, {"-snl", top, "fora.exe"});
  std::filesystem::remove_all(folder);
}

const DamagedPackage kDamagedPackages[] = {
    {"random bytes", [](const auto& served, const auto&) { testsupport::writeRandomBytes(served, 3000); },
     "7-Zip: ERROR"},
    {"truncated", [](const auto& served, const auto&) { testsupport::truncateFile(served, 5000); }, "7-Zip: ERROR"},
    {"data error behind intact headers", [](const auto& served, const auto&) { testsupport::damagePackedData(served); },
     "7-Zip: ERROR"},
    {"absolute path", hostile({"/fora.exe", Kind::File, "hostil", ""}),
     "Entrada recusada: /fora.exe (caminho absoluto)"},
    {"parent folder", hostile({"../../fora.exe", Kind::File, "hostil", ""}),
     "Entrada recusada: ../../fora.exe (componente ..)"},
    {"parent folder with a blank Windows drops", hostile({"Web/.. /.. /fora.exe", Kind::File, "hostil", ""}),
     "Entrada recusada: Web/.. /.. /fora.exe (componente ..)"},
    {"symbolic link", hostile({"fora.exe", Kind::SymbolicLink, "", "/etc/passwd"}),
     "Entrada recusada: fora.exe (link simbólico)"},
    {"symbolic link in a 7z archive", sevenZipWithALink, "Entrada recusada: fora.exe (link simbólico)"},
    {"hard link", hostile({"fora.exe", Kind::HardLink, "", "/etc/passwd"}), "Entrada recusada: fora.exe (link físico)"},
    {"device", hostile({"fora.exe", Kind::CharacterDevice, "", ""}),
     "Entrada recusada: fora.exe (dispositivo ou arquivo especial)"},
    {"drive letter", hostile({"C:fora.exe", Kind::File, "hostil", ""}),
     "Entrada recusada: C:fora.exe (caminho absoluto)"},
    {"share", hostile({"\\\\servidor\\c$\\fora.exe", Kind::File, "hostil", ""}),
     "Entrada recusada: \\\\servidor\\c$\\fora.exe (caminho absoluto)"},
    {"device namespace", hostile({"\\\\?\\C:\\fora.exe", Kind::File, "hostil", ""}),
     "Entrada recusada: \\\\?\\C:\\fora.exe (caminho absoluto)"},
    {"device namespace, other form", hostile({"\\\\.\\C:\\fora.exe", Kind::File, "hostil", ""}),
     "Entrada recusada: \\\\.\\C:\\fora.exe (caminho absoluto)"},
    {"stream of a file", hostile({"fora.exe:x", Kind::File, "hostil", ""}),
     "Entrada recusada: fora.exe:x (fluxo alternativo de dados)"},
    {"data stream by its type", hostile({"Web/fora.exe::$DATA", Kind::File, "hostil", ""}),
     "Entrada recusada: Web/fora.exe::$DATA (fluxo alternativo de dados)"},
    {"device name", hostile({"NUL", Kind::File, "hostil", ""}), "Entrada recusada: NUL (nome reservado do Windows)"},
    {"device name with an extension, in a folder", hostile({"Web/com1.txt", Kind::File, "hostil", ""}),
     "Entrada recusada: Web/com1.txt (nome reservado do Windows)"},
    {"device name as a folder", hostile({"Aux/fora.exe", Kind::File, "hostil", ""}),
     "Entrada recusada: Aux/fora.exe (nome reservado do Windows)"},
    {"device name with the blank and dot Windows drops", hostile({"Lpt3 .log.", Kind::File, "hostil", ""}),
     "Entrada recusada: Lpt3 .log. (nome reservado do Windows)"},
};

// Nothing named "fora.exe" anywhere on the drive.
bool somethingOutside(const testsupport::TempInstallation& installation) {
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(installation.driveFolder('c'), error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename() == "fora.exe") return true;
  }
  return false;
}

TEST_F(PackageInstall, DamagedArchiveLeavesTheInstalledVersionAndItsBackup) {
  for (const auto& c : kDamagedPackages) {
    SCOPED_TRACE(c.what);
    PackageInstallSetup t;
    installOldQuelix(t);
    installOldWeb(t);
    const std::string newProgram = testsupport::incompressibleText(200000);
    const auto quelix = t.publish("Quelix.7z", {{"Quelix.exe", newProgram}});
    const auto web = t.publish("Web.7z", {{"Web/index.html", newProgram}, {"Web/js/app.js", newProgram}});
    c.damage(t.installation.root() / "servidor" / "Quelix.7z", "Quelix.exe");
    c.damage(t.installation.root() / "servidor" / "Web.7z", "Web/index.html");
    t.addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", quelix);
    t.addPackage("Web.7z", kWebRoot + "Web", "Pasta", web);

    t.runPhase();

    // The installed versions, whole, as they were.
    EXPECT_EQ(t.file(kQuelix + "Quelix.exe"), "antiga");
    EXPECT_EQ(t.file(kWebRoot + "Web\\index.html"), "antiga");
    EXPECT_EQ(t.file(kWebRoot + "Web\\velho.txt"), "antiga");
    EXPECT_FALSE(t.exists(kWebRoot + "Web\\js\\app.js"));
    EXPECT_FALSE(somethingOutside(t.installation));
    // Their backups hold them.
    EXPECT_THAT(t.archiveNames(kBackups + "Quelix.7z"), ElementsAre("Quelix.exe"));
    EXPECT_THAT(t.archiveNames(kBackups + "Web.7z"), ElementsAre("Web", "Web/index.html", "Web/velho.txt"));
    // A failed extraction is no success, and says which archive and why.
    const auto entries = t.errorEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].rfind("Não foi possível EXTRAIR o arquivo: " + kDownloads + "Quelix.7z PARA " + kQuelix +
                                   "Quelix.exe - " + c.says,
                               0),
              0u)
        << entries[0];
    EXPECT_EQ(
        entries[1].rfind(
            "Não foi possível EXTRAIR o arquivo: " + kDownloads + "Web.7z PARA " + kWebRoot + "Web - " + c.says, 0),
        0u)
        << entries[1];
    const auto journal = t.rows();
    const auto extractionRows = std::count_if(journal.begin(), journal.end(), [](const std::string& row) {
      return row.rfind("rar | Descompactando versão baixada: ", 0) == 0 && row.ends_with("| Falha");
    });
    EXPECT_EQ(extractionRows, 2);
    EXPECT_NE(t.state->controls.LbGeral.caption, "Web.7z Atualizado com sucesso");
  }
}

// 7-Zip's exit code 1 is a warning: files it could not read are missing from the
// backup. A backup without them is no backup: the package is not installed.
TEST_F(PackageInstall, BackupThatSevenZipCouldNotReadWhollyKeepsThePreviousOneAndInstallsNothing) {
  installOldWeb(*this);
  installation.writeFile(kBackups + "Web.7z", "backup antigo");
  std::filesystem::create_symlink("/nao/existe", installation.hostPath(kWebRoot + "Web\\atalho"));
  addPackage("Web.7z", kWebRoot + "Web", "Pasta", publish("Web.7z", {{"index.html", "nova"}}));

  runPhase();

  EXPECT_EQ(file(kWebRoot + "Web\\index.html"), "antiga");
  EXPECT_EQ(file(kBackups + "Web.7z"), "backup antigo");
  const auto journal = rows();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back(),
            "rar | Compactando e salvando versão atual: " + kWebRoot + "Web | (Zip) " + kBackups + "Web.7z | Falha");
  const auto entries = errorEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].rfind("Não foi possível SALVAR o arquivo: " + kBackups + "Web.7z - 7-Zip: ", 0), 0u)
      << entries[0];
  EXPECT_NE(entries[0].find("atalho"), std::string::npos) << "7-Zip's own words name what it could not read";
  EXPECT_FALSE(exists(kBackups + "Web.7z.novo")) << "the incomplete backup goes";
}

TEST_F(PackageInstall, BackupThatCannotBeWrittenKeepsThePreviousOneAndInstallsNothing) {
  installOldQuelix(*this);
  // Something left under the temporary name that cannot be removed: a folder holding an open file.
  installation.writeFile(kBackups + "Quelix.7z.novo\\preso", "x");
  HeldFile held(installation.hostPath(kBackups + "Quelix.7z.novo\\preso"));
  ASSERT_TRUE(held.held());
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", publish("Quelix.7z", {{"Quelix.exe", "nova"}}));

  runPhase();

  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "antiga");
  EXPECT_EQ(file(kBackups + "Quelix.7z"), "backup antigo");
  const auto journal = rows();
  ASSERT_EQ(journal.size(), 5u);
  EXPECT_EQ(journal[4], "rar | Compactando e salvando versão atual: " + kQuelix + "Quelix.exe | (Zip) " + kBackups +
                            "Quelix.7z | Falha");
  const auto entries = errorEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].rfind("Não foi possível APAGAR a pasta: " + kBackups + "Quelix.7z.novo - preso em uso por ", 0),
            0u)
      << entries[0];
  EXPECT_TRUE(exists(kDownloads + "Quelix.7z"));
}

// The old backup goes only as the new one takes its name, in one rename: when
// that rename cannot happen (here the new archive is held open once 7-Zip has
// written it), the old backup is still there.
TEST_F(PackageInstall, ANewBackupThatCannotTakeItsNameLeavesTheOldOneInPlace) {
  installOldQuelix(*this);
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", publish("Quelix.7z", {{"Quelix.exe", "nova"}}));
  std::unique_ptr<HeldFile> heldNewBackup;
  view.onProcessMessages = [&] {
    clock.advance(step);
    if (!heldNewBackup && exists(kBackups + "Quelix.7z.novo")) {
      heldNewBackup = std::make_unique<HeldFile>(installation.hostPath(kBackups + "Quelix.7z.novo"));
    }
  };

  runPhase();

  ASSERT_TRUE(heldNewBackup && heldNewBackup->held());
  EXPECT_EQ(file(kBackups + "Quelix.7z"), "backup antigo");
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "antiga");
  const auto entries = errorEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].rfind("Não foi possível APAGAR o arquivo: " + kBackups + "Quelix.7z", 0), 0u) << entries[0];
}

// What a run cut off may leave at the temporary backup and at the staging place
// beside the target: each is removed before use, a link never followed.
TEST_F(PackageInstall, LeftoversOfACutOffRunAreRemovedBeforeUseAndLinksAreNotFollowed) {
  namespace fs = std::filesystem;
  const std::string elsewhere = "C:\\Fora\\";
  installation.writeFile(elsewhere + "pasta\\dado.txt", "do operador");
  installation.writeFile(elsewhere + "arquivo.7z", "do operador");
  installOldQuelix(*this);
  installOldWeb(*this);
  // Quelix: a folder at the staging place, a link to a file elsewhere as the temporary backup.
  installation.writeFile(kQuelix + "Quelix.exe.atualizando\\Quelix.exe", "meia");
  installation.writeFile(kQuelix + "Quelix.exe.atualizando\\estranho.dll", "sobra");
  fs::create_symlink(installation.hostPath(elsewhere + "arquivo.7z"),
                     installation.hostPath(kBackups + "Quelix.7z.novo"));
  // Web: a link to a folder elsewhere at the staging place, a dangling link as the temporary backup.
  fs::create_directory_symlink(installation.hostPath(elsewhere + "pasta"),
                               installation.hostPath(kWebRoot + "Web.atualizando"));
  fs::create_symlink("/nao/existe", installation.hostPath(kBackups + "Web.7z.novo"));
  // Dravon (new): a dangling link at the staging place.
  fs::create_symlink("/nao/existe", installation.hostPath(kQuelix + "Dravon.exe.atualizando"));
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", publish("Quelix.7z", {{"Quelix.exe", "nova"}}));
  addPackage("Web.7z", kWebRoot + "Web", "Pasta", publish("Web.7z", {{"Web/index.html", "nova"}}));
  addPackage("Dravon.7z", kQuelix + "Dravon.exe", "Exe", publish("Dravon.7z", {{"Dravon.exe", "nova"}}));

  runPhase();

  EXPECT_THAT(errorEntries(), IsEmpty());
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "nova");
  EXPECT_FALSE(exists(kQuelix + "estranho.dll")) << "a leftover moved in with the new version";
  EXPECT_EQ(file(kWebRoot + "Web\\index.html"), "nova");
  EXPECT_EQ(file(kQuelix + "Dravon.exe"), "nova");
  EXPECT_THAT(archiveNames(kBackups + "Quelix.7z"), ElementsAre("Quelix.exe"));
  EXPECT_THAT(archiveNames(kBackups + "Web.7z"), ElementsAre("Web", "Web/index.html", "Web/velho.txt"));
  EXPECT_EQ(file(elsewhere + "pasta\\dado.txt"), "do operador");
  EXPECT_EQ(file(elsewhere + "arquivo.7z"), "do operador");
  for (const char* left : {"Quelix.exe.atualizando", "Dravon.exe.atualizando"}) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(installation.hostPath(kQuelix + left)))) << left;
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(installation.hostPath(kWebRoot + "Web.atualizando"))));
}

}  // namespace

namespace {

// What a replace cut off at some moment left on disk, and what start-up must make of it.
struct CutOffReplace {
  const char* what;
  const char* ExePasta;
  std::vector<std::pair<std::string, std::string>> onDisk;  // path under the installation folder, content
  std::string installedAfter;                               // content of the target's (first) file afterwards
  const char* outcome;
};

TEST_F(PackageInstall, StartUpFinishesOrUndoesAReplaceThatWasCutOff) {
  const CutOffReplace cases[] = {
      {"only the version aside",
       "Exe",
       {{"Dravon.exe.anterior", "antiga"}, {"Dravon.exe.atualizando\\Dravon.exe", "nova"}},
       "antiga",
       "Versão anterior recolocada"},
      {"new in place, old aside",
       "Exe",
       {{"Dravon.exe", "nova"}, {"Dravon.exe.anterior", "antiga"}},
       "nova",
       "Versão nova mantida"},
      {"extraction cut off",
       "Exe",
       {{"Dravon.exe", "antiga"}, {"Dravon.exe.atualizando\\Dravon.exe", "meia"}},
       "antiga",
       "Versão instalada mantida"},
      {"folder aside",
       "Pasta",
       {{"Dravon.exe.anterior\\a.txt", "antiga"}, {"Dravon.exe.atualizando\\Dravon.exe\\a.txt", "nova"}},
       "antiga",
       "Versão anterior recolocada"},
      {"folder deleted halfway aside",
       "Pasta",
       {{"Dravon.exe\\a.txt", "nova"}, {"Dravon.exe.anterior\\b.txt", "antiga"}},
       "nova",
       "Versão nova mantida"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PackageInstallSetup t;
    window::PackageRecord record;
    record.CaminhoLocal = kQuelix + "Dravon.exe";
    record.ExePasta = c.ExePasta;
    const auto plan = update::ReplacePlan::of(record);
    ASSERT_TRUE(update::writePendingReplace(t.installation.files(), plan));
    for (const auto& [path, content] : c.onDisk) t.installation.writeFile(kQuelix + path, content);

    update::recoverInterruptedReplace(t.state->files, t.state->program.executable, t.state->rowsForNextRun);

    const std::string installed =
        std::string(c.ExePasta) == "Exe" ? kQuelix + "Dravon.exe" : kQuelix + "Dravon.exe\\a.txt";
    EXPECT_EQ(t.file(installed), c.installedAfter);
    EXPECT_FALSE(t.exists(kQuelix + "Dravon.exe.anterior"));
    EXPECT_FALSE(t.exists(kQuelix + "Dravon.exe.atualizando"));
    EXPECT_FALSE(t.exists(update::kPendingReplaceRecord));
    ASSERT_EQ(t.state->rowsForNextRun.size(), 1u);
    const auto& row = t.state->rowsForNextRun[0];
    EXPECT_EQ(row.AcaoExecutada, "Substituição interrompida: " + kQuelix + "Dravon.exe");
    EXPECT_EQ(row.LocalSalvamento, c.outcome);
    EXPECT_EQ(row.Situacao, "Sucesso");
    EXPECT_TRUE(row.errorEntry.empty());
  }
}

TEST_F(PackageInstall, StartUpWithoutARecordTouchesNothing) {
  installation.writeFile(kQuelix + "Dravon.exe.anterior", "um arquivo do operador");
  update::recoverInterruptedReplace(state->files, state->program.executable, state->rowsForNextRun);
  EXPECT_EQ(file(kQuelix + "Dravon.exe.anterior"), "um arquivo do operador");
  EXPECT_TRUE(state->rowsForNextRun.empty());
}

}  // namespace
