// The install steps of a package from the release server: store, back up,
// remove and extract, the background copy, and what a failed step leaves.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "package_install_fixture.h"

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
  EXPECT_THAT(
      rows(),
      ElementsAre("processo | ** ATUALIZANDO: Quelix.exe ** | ** INICIANDO ** | Sucesso",
                  "download | Baixando (" + quelix + ") | " + D + "Quelix.7z | Sucesso",
                  "lixeira | Apagando: " + D + "Quelix.7z | (Del) " + D + "Quelix.7z | Sucesso",
                  "salvando | Salvando arquivo: " + D + "Quelix.7z | (Save) " + D + "Quelix.7z | Sucesso",
                  "lixeira | Apagando backup antigo: " + B + "Quelix.7z | (Del) " + B + "Quelix.7z | Sucesso",
                  "rar | Compactando e salvando versão atual: " + Q + "Quelix.exe | (Zip) " + B + "Quelix.7z | Sucesso",
                  "rar | Descompactando versão baixada: " + Q + "Quelix.exe | (UnZip) " + Q + "Quelix.exe | Sucesso",
                  "lixeira | Apagando: " + D + "Quelix.7z | (Del) " + D + "Quelix.7z | Sucesso",

                  "processo | ** ATUALIZANDO: " + kWebRoot + "Web ** | ** INICIANDO ** | Sucesso",
                  "download | Baixando (" + web + ") | " + D + "Web.7z | Sucesso",
                  "salvando | Salvando arquivo: " + D + "Web.7z | (Save) " + D + "Web.7z | Sucesso",
                  "rar | Compactando e salvando versão atual: " + kWebRoot + "Web | (Zip) " + B + "Web.7z | Sucesso",
                  "rar | Descompactando versão baixada: " + kWebRoot + "Web | (UnZip) " + kWebRoot + "Web | Sucesso",
                  "lixeira | Apagando: " + D + "Web.7z | (Del) " + D + "Web.7z | Sucesso",

                  "processo | ** ATUALIZANDO: Novo.exe ** | ** INICIANDO ** | Sucesso",
                  "download | Baixando (" + novo + ") | " + D + "Novo.7z | Sucesso",
                  "salvando | Salvando arquivo: " + D + "Novo.7z | (Save) " + D + "Novo.7z | Sucesso",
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

  EXPECT_THAT(rows(), ElementsAre("processo | ** ATUALIZANDO: Quelix.exe ** | ** INICIANDO ** | Sucesso",
                                  "download | Baixando (" + url + ") | " + kDownloads + "Quelix.7z | Sucesso",
                                  "salvando | Salvando arquivo: " + kDownloads + "Quelix.7z | (Save) " + kDownloads +
                                      "Quelix.7z | Sucesso",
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

TEST_F(PackageInstall, ExtractionWithoutTheTargetRestoresTheBackup) {
  installOldQuelix(*this);
  installOldWeb(*this);
  // Archives that do not hold what their records name.
  const auto quelix = publish("Quelix.7z", {{"Outro.exe", "nova"}});
  const auto web = publish("Web.7z", {{"Outra/index.html", "nova"}});
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", quelix);
  addPackage("Web.7z", kWebRoot + "Web", "Pasta", web);

  runPhase();

  const auto journal = rows();
  ASSERT_EQ(journal.size(), 14u);
  EXPECT_THAT(std::vector<std::string>(journal.begin() + 6, journal.begin() + 8),
              ElementsAre("rar | Descompactando versão baixada: " + kQuelix + "Quelix.exe | (UnZip) " + kQuelix +
                              "Quelix.exe | Falha",
                          "rar | Restaurando versão anterior: " + kQuelix + "Quelix.exe | (UnZip) " + kBackups +
                              "Quelix.7z | Sucesso"));
  EXPECT_THAT(
      std::vector<std::string>(journal.begin() + 12, journal.end()),
      ElementsAre("rar | Descompactando versão baixada: " + kWebRoot + "Web | (UnZip) " + kWebRoot + "Web | Falha",
                  "rar | Restaurando versão anterior: " + kWebRoot + "Web | (UnZip) " + kBackups + "Web.7z | Sucesso"));
  EXPECT_THAT(
      errorEntries(),
      ElementsAre("Não foi possível EXTRAIR o arquivo: " + kDownloads + "Quelix.7z PARA " + kQuelix + "Quelix.exe",
                  "Não foi possível EXTRAIR o arquivo: " + kDownloads + "Web.7z PARA " + kWebRoot + "Web"));
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "antiga");
  EXPECT_EQ(file(kWebRoot + "Web\\index.html"), "antiga");
  EXPECT_EQ(file(kWebRoot + "Web\\velho.txt"), "antiga");
  EXPECT_TRUE(exists(kDownloads + "Quelix.7z"));  // the archive is kept for a look
  EXPECT_NE(state->controls.LbGeral.caption, "Web.7z Atualizado com sucesso");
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
  ASSERT_EQ(journal.size(), 11u);
  EXPECT_EQ(journal[4], "rar | Descompactando versão baixada: " + kQuelix + "Quelix.exe | (UnZip) " + kQuelix +
                            "Quelix.exe | Falha");
  EXPECT_EQ(journal[9],
            "rar | Descompactando versão baixada: " + kWebRoot + "Web | (UnZip) " + kWebRoot + "Web | Falha");
  // The folder lost what could be deleted: it comes back from the backup.
  EXPECT_EQ(journal[10],
            "rar | Restaurando versão anterior: " + kWebRoot + "Web | (UnZip) " + kBackups + "Web.7z | Sucesso");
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
       5, "Compactando e salvando versão atual: " + kQuelix + "Quelix.exe"},
      {"the archive cannot get its stored name",
       [](PackageInstallSetup& t) {
         const auto stored = t.installation.hostPath(kDownloads + "Quelix.7z");
         std::filesystem::remove(stored);
         std::filesystem::create_directory(stored);  // a folder in the way
       },
       2, "Salvando arquivo: " + kDownloads + "Quelix.7z"},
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
  EXPECT_EQ(rows()[0], "processo | ** ATUALIZANDO: Quelix.exe ** | ** INICIANDO ** | Sucesso");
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
