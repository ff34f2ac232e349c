// The program itself on the demo's sandbox installation (scripts/sandbox.sh):
// one whole update by `RADOvidadevoze /Automatico /Sim`, and a background start
// of the window with "/SegundoPlano". The sandbox has its own MariaDB server
// with the portal, nginx serving the release, init-script services and two of
// the suite's programs running.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "support/cipher_fixture.h"
#include "window/password_cipher.h"
#include "support/http/test_http_server.h"
#include "support/archive_builder.h"
#include "support/child_program.h"
#include "support/read_file.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using testsupport::readFile;
using testsupport::runAndWait;
using testsupport::SpawnVectors;
using testsupport::startProgram;
using testsupport::waitForExit;

// Nothing of a replace is left once a run has finished: no staging folder or
// version aside in `places`, no pending-replace record among the backups.
void expectNoReplaceLeftovers(std::initializer_list<fs::path> places, const fs::path& backups) {
  for (const fs::path& place : places) {
    for (const auto& entry : fs::directory_iterator(place)) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.ends_with(".atualizando") || name.ends_with(".anterior")) << name;
    }
  }
  EXPECT_FALSE(fs::exists(backups / "SubstituicaoPendente.txt"));
}

// The last progress line of a run ("    [####----] 4/6 66 %"): its percentage, when it shows one, is its bar's.
void expectLastProgressLineAgreesWithItsBar(const std::string& out) {
  std::istringstream lines(out);
  std::string last;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    [", 0) == 0) last = line;
  }
  ASSERT_FALSE(last.empty()) << out;
  long long position = 0, maximum = 0, percent = -1;
  const auto figures = last.substr(last.find("] ") + 2);
  ASSERT_GE(std::sscanf(figures.c_str(), "%lld/%lld %lld %%", &position, &maximum, &percent), 2) << last;
  if (percent >= 0 && maximum > 0) EXPECT_EQ(percent, std::min(100LL, position * 100 / maximum)) << last;
}

// "KEY='value'" lines, as sandbox.sh writes them.
std::map<std::string, std::string> readEnvironmentFile(const fs::path& file) {
  std::map<std::string, std::string> values;
  std::istringstream lines(readFile(file));
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
    values[line.substr(0, equals)] = value;
  }
  return values;
}

// The first number of a pid record or pid file.
pid_t recordedPid(const fs::path& file) { return static_cast<pid_t>(std::atol(readFile(file).c_str())); }

bool isAlive(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return pid > 0 && close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// The live processes whose program is this file.
std::vector<pid_t> processesRunning(const fs::path& program) {
  std::vector<pid_t> found;
  std::error_code error;
  const fs::path wanted = fs::canonical(program, error);
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code linkError;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (!linkError && exe == wanted && isAlive(pid)) found.push_back(pid);
  }
  return found;
}

std::string versionOf(const fs::path& program) {
  const std::string bytes = readFile(program);
  const std::string marker = "sandbox program, version ";
  const auto at = bytes.find(marker);
  return at == std::string::npos ? std::string() : bytes.substr(at + marker.size(), 7);
}

class UnattendedSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    root = folder / "sandbox";
    started = runAndWait({"/bin/bash", UPDATER_SANDBOX_SCRIPT, "start", root.string()}, {}, folder / "start.out",
                         folder / "start.err") == 0;
    ASSERT_TRUE(started) << readFile(folder / "start.out") << readFile(folder / "start.err");
    sandbox = readEnvironmentFile(root / "sandbox.env");
    installation = sandbox["SANDBOX_INSTALLATION"];
  }

  void TearDown() override {
    if (started) {
      EXPECT_EQ(runAndWait({"/bin/bash", UPDATER_SANDBOX_SCRIPT, "stop", root.string()}, {}, folder / "stop.out",
                           folder / "stop.err"),
                0)
          << "the sandbox did not stop cleanly: " << readFile(folder / "stop.err");
    }
  }

  db::ConnectionSettings databaseRoot() {
    // The client settings the sandbox keeps for its own mariadb client.
    std::istringstream lines(readFile(root / "run" / "client.cnf"));
    db::ConnectionSettings settings;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("password=", 0) == 0) settings.password = line.substr(9);
    }
    settings.server = "127.0.0.1";
    settings.port = static_cast<unsigned>(std::stoul(sandbox["SANDBOX_DB_PORT"]));
    settings.account = "root";
    settings.database = "quelix";
    return settings;
  }

  std::string queryText(db::Connection& connection, const std::string& sql, const std::string& field) {
    db::Query query(connection);
    query.setSql(sql);
    query.open();
    return query.rowCount() == 1 ? query.fieldByName(field).asString() : "(no row)";
  }

  testsupport::ScratchFolder scratch{"updater-e2e"};
  const fs::path folder = scratch.path();  // this test's own: the sandbox and the program's output
  fs::path root;                           // the sandbox
  bool started = false;
  std::map<std::string, std::string> sandbox;
  fs::path installation;
};

TEST_F(UnattendedSandbox, WholeUpdateFinishesComSucesso) {
  const pid_t backOfficeBefore = recordedPid(root / "run" / "program-Quelix.exe.pid");
  const pid_t serviceBefore = recordedPid(root / "services" / "run" / "RAVAravud.pid");
  ASSERT_TRUE(isAlive(backOfficeBefore)) << "the sandbox's back-office program should be open";

  const int exitCode =
      runAndWait({UPDATER_PROGRAM, "/Automatico", "/Sim", "/Exportar=" + (folder / "andamento").string()},
                 {{"UPDATER_DOSDEVICES", sandbox["UPDATER_DOSDEVICES"]}}, folder / "run.out", folder / "run.err");
  const std::string out = readFile(folder / "run.out");
  const std::string err = readFile(folder / "run.err");
  ASSERT_EQ(exitCode, 0) << out << err;

  {
    SCOPED_TRACE("journal and questions on the console");
    EXPECT_NE(out.find("processo Sucesso  Atualização Finalizada | Finalizada (COM SUCESSO)"), std::string::npos)
        << out;
    EXPECT_NE(out.find("script   Sucesso  Compilando scripts: (000408) | Atualizando Banco de Dados"),
              std::string::npos);
    EXPECT_NE(err.find("O Sistema Principal (Retaguarda) está aberto"), std::string::npos) << err;
    EXPECT_NE(err.find("Resposta automática: Sim"), std::string::npos) << err;
    EXPECT_NE(readFile(folder / "andamento.txt").find("Atualiza\xe7\xe3o Finalizada"), std::string::npos)
        << "the journal export is Windows-1252";
  }
  {
    SCOPED_TRACE("database brought forward by the scripts, the triggers file and the portal's SQL");
    db::Connection quelix(databaseRoot());
    quelix.open();
    EXPECT_EQ(queryText(quelix, "SELECT ultima_atualizacao FROM configuracoes", "ultima_atualizacao"), "000408");
    EXPECT_EQ(queryText(quelix, "SELECT COUNT(*) AS n FROM mesas", "n"), "5");
    EXPECT_EQ(queryText(quelix,
                        "SELECT COUNT(*) AS n FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = "
                        "'quelix' AND TRIGGER_NAME = 'tg_mesas_situacao'",
                        "n"),
              "1");
    EXPECT_EQ(queryText(quelix, "SELECT COUNT(*) AS n FROM avisos_sistema", "n"), "1");
    EXPECT_EQ(queryText(quelix, "SELECT BaixarVersaoNova FROM terminais WHERE numero_terminal = 'Servidor'",
                        "BaixarVersaoNova"),
              "False");
  }
  {
    SCOPED_TRACE("packages replaced, old versions kept as backups");
    for (const char* program : {"Quelix.exe", "Dravon.exe", "VIVOve.exe", "BandejaAviso.exe"}) {
      EXPECT_EQ(versionOf(installation / program), "2.0.408") << program;
    }
    EXPECT_EQ(versionOf(installation / "ImpressorComandas.exe"), "2.0.405")
        << "the order printer is another terminal's";
    EXPECT_EQ(versionOf(installation / "iFood" / "VodivoRIvur.exe"), "2.0.405") << "iFood is not used here";
    EXPECT_TRUE(fs::exists(installation / "Relatorios" / "Mesas.fr3"));
    EXPECT_FALSE(fs::exists(installation / "Relatorios" / "Antigo.fr3")) << "the folder is replaced, not merged";
    EXPECT_TRUE(fs::exists(installation / "BackupAtualizacao" / "Quelix.7z"));
    EXPECT_TRUE(fs::is_empty(installation / "atualizacoes")) << "archives and scripts are removed after use";
  }
  {
    SCOPED_TRACE("programs closed and reopened, services stopped and started again");
    const auto backOffice = processesRunning(installation / "Quelix.exe");
    ASSERT_EQ(backOffice.size(), 1u);
    EXPECT_NE(backOffice[0], backOfficeBefore);
    EXPECT_FALSE(isAlive(backOfficeBefore));
    EXPECT_EQ(processesRunning(installation / "VIVOve.exe").size(), 1u);
    const pid_t serviceAfter = recordedPid(root / "services" / "run" / "RAVAravud.pid");
    EXPECT_NE(serviceAfter, serviceBefore);
    EXPECT_TRUE(isAlive(serviceAfter));
  }
}

// The updater copied onto the installation drive and started there, on a
// machine where neither the portal nor the release server answers: the drive's
// scripts bring the database forward and the built-in list's packages are
// copied from the drive as the removable-drive rules decide for this installation.
TEST_F(UnattendedSandbox, UpdateStartedFromTheDriveFinishesComSucesso) {
  {
    db::Connection quelix(databaseRoot());
    quelix.open();
    const std::string unreachable =
        testsupport::encipherForTest("127.0.0.1:1", window::kDefaultSourceAlphabet, window::kDefaultTargetAlphabet);
    quelix.execute("UPDATE configuracoes SET FtpAtualizacoes = 'http://127.0.0.1:1/', ConsultaServerIP = '" +
                   unreachable + "'");
  }
  const fs::path drive = sandbox["SANDBOX_DRIVE"];
  const fs::path program = drive / "Atualizador" / "RADOvidadevoze";
  fs::copy_file(UPDATER_PROGRAM, program);
  fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);

  const int exitCode =
      runAndWait({program.string(), "/Automatico", "/Sim"}, {{"UPDATER_DOSDEVICES", sandbox["UPDATER_DOSDEVICES"]}},
                 folder / "run.out", folder / "run.err");
  const std::string out = readFile(folder / "run.out");
  const std::string err = readFile(folder / "run.err");
  ASSERT_EQ(exitCode, 0) << out << err;
  EXPECT_NE(out.find("Finalizada (COM SUCESSO)"), std::string::npos) << out;
  EXPECT_NE(out.find("Copiando Dravon.exe da Unidade: (F:)"), std::string::npos) << out;
  EXPECT_NE(out.find("Compilando scripts: (000408)"), std::string::npos) << out;

  {
    SCOPED_TRACE("what the removable-drive rules give this installation");
    const struct {
      const char* file;
      const char* version;  // empty: not installed
    } expected[] = {
        {"Dravon.exe", "2.0.408"},
        {"VIVOve.exe", "2.0.408"},  // messaging module on
        {"ZEREzevezoRovidu.exe", "2.0.408"},
        {"REVEvorive.exe", "2.0.408"},  // no rule: always
        {"libeay32.dll", "2.0.408"},
        {"CartaoCliente.dll", "2.0.408"},
        {"AvisoSemServidor.wav", "2.0.408"},
        {"DEREzorodivaZezev.exe", "2.0.408"},
        {"Quelix.exe", "2.0.405"},             // not in the built-in list
        {"ImpressorComandas.exe", "2.0.405"},  // another terminal prints the orders
        {"iFood/VodivoRIvur.exe", "2.0.405"},  // iFood not used
        {"CentralDados.exe", ""},
        {"DEZ_Uzezerezedoru.exe", ""},
        {"ZEVIdi.exe", ""},
        {"ParamTerminal.ini", ""},  // never from the drive
    };
    for (const auto& e : expected) {
      EXPECT_EQ(versionOf(installation / e.file), e.version) << e.file;
    }
    EXPECT_TRUE(fs::exists(installation / "NFE" / "Schemas" / "leiauteNFe_v4.00.xsd"));  // fiscal documents on
    EXPECT_TRUE(fs::exists(installation / "Relatorios" / "Fast" / "leiauteNFe_v4.00.xsd"));
    EXPECT_TRUE(fs::exists(installation / "Relatorios" / "Antigo.fr3")) << "only its Fast folder is a package";
    EXPECT_FALSE(fs::exists(installation / "icones")) << "card payments are off";
    EXPECT_FALSE(fs::exists(installation / "RODUvoruze")) << "the waiters' application is off";
    EXPECT_TRUE(fs::exists(installation / "BackupAtualizacao" / "Dravon.7z"));
    EXPECT_FALSE(fs::exists(installation / "BackupAtualizacao" / "REVEvorive.7z")) << "nothing was installed";
  }
  db::Connection quelix(databaseRoot());
  quelix.open();
  EXPECT_EQ(queryText(quelix, "SELECT ultima_atualizacao FROM configuracoes", "ultima_atualizacao"), "000408");
  EXPECT_EQ(processesRunning(installation / "VIVOve.exe").size(), 1u) << "closed for the copy and reopened";
}

}  // namespace

namespace {

// The window started with "/SegundoPlano" on the offscreen platform: it
// pre-downloads from the notification area (there is none offscreen, so the
// window minimises), installs nothing, leaves the release marker and waits for
// the operator. A package the release server no longer has stays unstored.
TEST_F(UnattendedSandbox, BackgroundStartOfTheWindowPreDownloadsAndWaits) {
  ASSERT_TRUE(fs::remove(root / "www" / "AtualizacaoSistema" / "Relatorios.7z"));
  const fs::path downloads = installation / "atualizacoes";
  const fs::path marker = installation / "Temp" / "LiberaUpdate.txt";
  const std::string quelixBefore = versionOf(installation / "Quelix.exe");

  const pid_t program =
      startProgram({UPDATER_PROGRAM, "/SegundoPlano"},
                   {{"UPDATER_DOSDEVICES", sandbox["UPDATER_DOSDEVICES"]}, {"QT_QPA_PLATFORM", "offscreen"}},
                   folder / "window.out", folder / "window.err");
  ASSERT_GT(program, 0);
  for (int tenth = 0; tenth < 1200 && !fs::exists(marker); ++tenth) ::usleep(100'000);
  ::usleep(300'000);
  const bool stillWaiting = isAlive(program);
  ::kill(program, SIGTERM);
  waitForExit(program);

  ASSERT_TRUE(fs::exists(marker)) << readFile(folder / "window.err");
  EXPECT_EQ(readFile(marker), "Pronto\r\n");
  EXPECT_TRUE(stillWaiting) << "the window waits for the operator after the phase";
  for (const char* stored : {"Scripts.7z", "Quelix.7z", "Dravon.7z", "VIVOve.7z", "DEREzorodivaZezev.7z",
                             "BandejaAviso.7z", "ZEREzevezoRovidu.7z", "Schemas.7z"}) {
    EXPECT_TRUE(fs::exists(downloads / stored)) << stored;
  }
  // Gone from the server, and not for this terminal: nothing stored.
  for (const char* absent : {"Relatorios.7z", "ImpressorComandas.7z", "VodivoRIvur.7z"}) {
    EXPECT_FALSE(fs::exists(downloads / absent)) << absent;
  }
  // Nothing installed, nothing closed, the database untouched.
  EXPECT_EQ(versionOf(installation / "Quelix.exe"), quelixBefore);
  EXPECT_TRUE(isAlive(recordedPid(root / "run" / "program-Quelix.exe.pid")));
  db::Connection local(databaseRoot());
  local.open();
  EXPECT_EQ(queryText(local, "SELECT ultima_atualizacao FROM configuracoes", "ultima_atualizacao"), "000405");
}

// The program stopped from outside while it runs: SIGTERM and SIGINT as a
// technician or a service manager sends them, and /Sim against a release
// server that never delivers. Each test points the sandbox at the test HTTP
// server for one file and acts when that file is asked for.
class UnattendedSandboxStops : public UnattendedSandbox {
 protected:
  void TearDown() override {
    if (child > 0 && ::kill(child, 0) == 0) {
      ::kill(child, SIGKILL);
      waitForExit(child);
    }
    UnattendedSandbox::TearDown();
  }

  void execute(const std::string& sql, const std::vector<db::Param>& params) {
    db::Connection connection(databaseRoot());
    connection.open();
    db::Query query(connection);
    query.setSql(sql);
    query.execute(params);
  }

  // The release below is not the one the sandbox's maker key signed: the
  // installation is left as one from before the maker signed, without the key.
  void withoutTheMakersKey() { fs::remove(installation / "ChaveAtualizacao.pub"); }

  // The portal row of this package now downloads from the test HTTP server.
  void servePackageFromTestServer(const std::string& arquivo) {
    withoutTheMakersKey();
    execute("UPDATE duzivazurezeduziv.ArquivosAtualizacao SET CaminhoRemoto = ? WHERE Arquivo = ?",
            {server.url("/" + arquivo), arquivo});
  }

  void start(const std::vector<std::string>& switches) {
    std::vector<std::string> arguments = {UPDATER_PROGRAM, "/Automatico"};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    child = startProgram(arguments, {{"UPDATER_DOSDEVICES", sandbox["UPDATER_DOSDEVICES"]}}, folder / "run.out",
                         folder / "run.err");
    ASSERT_GT(child, 0);
  }

  // Waits (at most two minutes) until the program has asked the test server for this path with GET.
  bool waitForGet(const std::string& path) {
    for (int tick = 0; tick < 1200; ++tick) {
      for (const auto& request : server.requestsFor(path)) {
        if (request.method == "GET") return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  int finish() {
    const int code = waitForExit(child);
    child = -1;
    return code;
  }

  // The sandbox's 7-Zip behind a wrapper that, for the backup of one package,
  // marks `started` and waits until `go` exists.
  struct HeldBackup {
    fs::path started;
    fs::path go;
  };
  HeldBackup holdBackupOf(const std::string& package) {
    const HeldBackup held{folder / "backup-started", folder / "backup-go"};
    const fs::path settings = installation / "RADOvidadevoze.ini";
    std::string text = readFile(settings);
    const std::string key = "Descompactador=";
    const auto at = text.find(key);
    const auto end = text.find('\n', at);
    const std::string sevenZip = text.substr(at + key.size(), end - at - key.size());
    const fs::path wrapper = folder / "7zz-held";
    std::ofstream(wrapper) << "#!/bin/sh\n"
                           << "if [ \"$1\" = a ]; then case \"$*\" in *" << package << "*) : > '"
                           << held.started.string() << "'; while [ ! -e '" << held.go.string()
                           << "' ]; do sleep 0.05; done ;; esac; fi\n"
                           << "exec '" << sevenZip << "' \"$@\"\n";
    fs::permissions(wrapper, fs::perms::owner_all);
    text.replace(at + key.size(), end - at - key.size(), wrapper.string());
    std::ofstream(settings, std::ios::trunc) << text;
    return held;
  }
  void letGo(const HeldBackup& held) { std::ofstream(held.go).put('\n'); }

  // Waits (at most two minutes) until `file` exists.
  static bool waitForFile(const fs::path& file) {
    for (int tick = 0; tick < 1200; ++tick) {
      if (fs::exists(file)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  testhttp::TestHttpServer server;
  pid_t child = -1;
};

// The release is fetched before anything is closed: a signal during a
// package's transfer ends the program with the suite as it was.
TEST_F(UnattendedSandboxStops, FirstSignalDuringAPackageTransferEndsWithNothingClosed) {
  server.serveText("/Dravon.7z", std::string(100'000, 'x'));
  server.addFault("/Dravon.7z", testhttp::Fault::stallAfter(1'000));
  servePackageFromTestServer("Dravon.7z");
  const pid_t backOfficeBefore = recordedPid(root / "run" / "program-Quelix.exe.pid");
  const pid_t serviceBefore = recordedPid(root / "services" / "run" / "RAVAravud.pid");

  start({"/Sim"});
  ASSERT_TRUE(waitForGet("/Dravon.7z")) << readFile(folder / "run.out");
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  const int exitCode = finish();
  const std::string out = readFile(folder / "run.out");
  const std::string err = readFile(folder / "run.err");

  EXPECT_EQ(exitCode, 2) << out << err;
  EXPECT_EQ(out.find("Fechando aplicações e serviços abertos"), std::string::npos) << out;
  EXPECT_TRUE(isAlive(backOfficeBefore)) << "nothing closed";
  EXPECT_EQ(recordedPid(root / "services" / "run" / "RAVAravud.pid"), serviceBefore);
  EXPECT_TRUE(isAlive(serviceBefore));
  for (const char* program : {"Quelix.exe", "Dravon.exe", "VIVOve.exe"}) {
    EXPECT_EQ(versionOf(installation / program), "2.0.405") << program;
  }
  EXPECT_FALSE(fs::exists(installation / "atualizacoes" / "Dravon.7z.part")) << "no part of the cut transfer";
  EXPECT_FALSE(fs::exists(installation / "atualizacoes" / "Dravon.7z"));
}

// Once the suite is closed the first signal is the operator's stop: the
// package in hand is finished, the rest skipped, and the run still gives the
// suite back. The archiver holds Dravon.exe's backup until the signal came, a
// sign that the install is under way.
TEST_F(UnattendedSandboxStops, FirstSignalOnceTheSuiteIsClosedIsTheOperatorsStop) {
  const HeldBackup held = holdBackupOf("Dravon");
  const pid_t serviceBefore = recordedPid(root / "services" / "run" / "RAVAravud.pid");

  start({"/Sim"});
  ASSERT_TRUE(waitForFile(held.started)) << readFile(folder / "run.out");
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  letGo(held);
  const int exitCode = finish();
  const std::string out = readFile(folder / "run.out");
  const std::string err = readFile(folder / "run.err");

  EXPECT_EQ(exitCode, 1) << out << err;
  EXPECT_NE(out.find("Finalizada (COM ERROS)"), std::string::npos) << out;
  EXPECT_EQ(versionOf(installation / "Quelix.exe"), "2.0.408") << "installed before the stop";
  EXPECT_EQ(versionOf(installation / "Dravon.exe"), "2.0.408") << "the package in hand is finished";
  EXPECT_EQ(versionOf(installation / "VIVOve.exe"), "2.0.405") << "no package after the stop";
  EXPECT_TRUE(fs::exists(installation / "BackupAtualizacao" / "Quelix.7z"));
  // The run unwound through its finishing phase: the suite runs again.
  const pid_t serviceAfter = recordedPid(root / "services" / "run" / "RAVAravud.pid");
  EXPECT_NE(serviceAfter, serviceBefore);
  EXPECT_TRUE(isAlive(serviceAfter));
  EXPECT_EQ(processesRunning(installation / "Quelix.exe").size(), 1u);
}

TEST_F(UnattendedSandboxStops, SecondSignalEndsAtOnce) {
  const HeldBackup held = holdBackupOf("Dravon");

  start({"/Sim"});
  ASSERT_TRUE(waitForFile(held.started)) << readFile(folder / "run.out");
  // Two different signals: two of one kind may arrive as one.
  ASSERT_EQ(::kill(child, SIGINT), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  const int exitCode = finish();
  letGo(held);
  const std::string out = readFile(folder / "run.out");

  EXPECT_TRUE(exitCode == 128 + SIGTERM || exitCode == 128 + SIGINT) << exitCode << out;
  EXPECT_EQ(out.find("Finalizada"), std::string::npos) << out;
  EXPECT_EQ(versionOf(installation / "Dravon.exe"), "2.0.405");
}

TEST_F(UnattendedSandboxStops, SignalBeforeTheClosingPhaseEndsWithNothingClosed) {
  // The run waits on the archiver's download, long before anything is closed.
  execute("UPDATE quelix.configuracoes SET FtpAtualizacoes = ?", {server.baseUrl() + "/"});
  withoutTheMakersKey();
  std::error_code ignored;
  fs::remove(installation / "7zG.exe", ignored);
  server.serveText("/AtualizacaoSistema/7zG.exe", std::string(100'000, 'x'));
  server.addFault("/AtualizacaoSistema/7zG.exe", testhttp::Fault::stallAfter(1'000));
  const pid_t backOfficeBefore = recordedPid(root / "run" / "program-Quelix.exe.pid");
  const pid_t serviceBefore = recordedPid(root / "services" / "run" / "RAVAravud.pid");

  start({"/Sim"});
  ASSERT_TRUE(waitForGet("/AtualizacaoSistema/7zG.exe")) << readFile(folder / "run.out");
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  const int exitCode = finish();
  const std::string err = readFile(folder / "run.err");

  EXPECT_EQ(exitCode, 2) << err;
  EXPECT_NE(err.find("Atualização interrompida antes da finalização: encerrado pelo operador antes do fechamento"),
            std::string::npos)
      << err;
  EXPECT_TRUE(isAlive(backOfficeBefore)) << "nothing closed";
  EXPECT_EQ(recordedPid(root / "services" / "run" / "RAVAravud.pid"), serviceBefore);
  EXPECT_TRUE(isAlive(serviceBefore));
  EXPECT_FALSE(fs::exists(installation / "7zG.exe")) << "no part of the archiver under its own name";
}

// Without "/Sim" the safe answer to a release that did not come whole is No:
// the run ends before anything is closed.
TEST_F(UnattendedSandboxStops, APackageThatCannotBeFetchedEndsTheRunWithNothingClosed) {
  server.addFault("/Dravon.7z", testhttp::Fault::status(404));
  servePackageFromTestServer("Dravon.7z");
  const pid_t backOfficeBefore = recordedPid(root / "run" / "program-Quelix.exe.pid");
  const pid_t serviceBefore = recordedPid(root / "services" / "run" / "RAVAravud.pid");

  start({});
  const int exitCode = finish();
  const std::string out = readFile(folder / "run.out");
  const std::string err = readFile(folder / "run.err");

  EXPECT_EQ(exitCode, 2) << out << err;
  const auto question = err.find("Não foi possível baixar os arquivos abaixo.");
  ASSERT_NE(question, std::string::npos) << err;
  EXPECT_NE(err.find("Dravon.7z", question), std::string::npos) << err;
  EXPECT_NE(err.find("Resposta automática: Não", question), std::string::npos) << err;
  EXPECT_EQ(err.find("O Sistema Principal (Retaguarda) está aberto"), std::string::npos)
      << "the back-office question comes only once everything is here";
  EXPECT_TRUE(isAlive(backOfficeBefore));
  EXPECT_EQ(recordedPid(root / "services" / "run" / "RAVAravud.pid"), serviceBefore);
  EXPECT_EQ(versionOf(installation / "Quelix.exe"), "2.0.405");
  db::Connection quelix(databaseRoot());
  quelix.open();
  EXPECT_EQ(queryText(quelix, "SELECT ultima_atualizacao FROM configuracoes", "ultima_atualizacao"), "000405");
}

TEST_F(UnattendedSandboxStops, SimAgainstAServerThatAlwaysCutsGivesUpAfterThreeYes) {
  server.serveText("/Dravon.7z", std::string(100'000, 'x'));
  server.addFault("/Dravon.7z", testhttp::Fault::closeBeforeResponse());
  servePackageFromTestServer("Dravon.7z");

  start({"/Sim"});
  const int exitCode = finish();
  const std::string out = readFile(folder / "run.out");
  const std::string err = readFile(folder / "run.err");

  EXPECT_EQ(exitCode, 1) << out << err;
  std::size_t retryQuestions = 0;
  for (auto at = err.find("*** Confirmação de Download ***"); at != std::string::npos;
       at = err.find("*** Confirmação de Download ***", at + 1)) {
    ++retryQuestions;
  }
  EXPECT_EQ(retryQuestions, 4u) << err;
  const auto lastQuestion = err.rfind("*** Confirmação de Download ***");
  EXPECT_NE(err.find("Resposta automática: Não", lastQuestion), std::string::npos) << err;
  // Three passes without asking, then one more after each of the three Yes.
  const auto requests = server.requestsFor("/Dravon.7z");
  std::size_t heads = 0;
  for (const auto& request : requests) heads += request.method == "HEAD" ? 1 : 0;
  EXPECT_EQ(heads, 6u) << requests.size() << " requests";
  EXPECT_EQ(versionOf(installation / "Dravon.exe"), "2.0.405");
  EXPECT_EQ(versionOf(installation / "VIVOve.exe"), "2.0.408") << "the run went on with the next package";
  EXPECT_NE(out.find("Finalizada (COM ERROS)"), std::string::npos) << out;
  expectLastProgressLineAgreesWithItsBar(out);
}

// Starts a program with its standard output on a pipe (read by the caller) and
// its standard error into a file; returns its process id, or -1.
pid_t startWithOutputPipe(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment, const fs::path& errors, int& output) {
  SpawnVectors vectors(arguments, environment);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, vectors.argv()[0], &actions, nullptr, vectors.argv(), vectors.envp());
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (failed != 0) {
    ::close(ends[0]);
    return -1;
  }
  output = ends[0];
  return pid;
}

// Reads the program's output line by line until a line holds `wanted`; the
// whole output read so far goes to `seen`. False when the output ended first.
bool readUntil(int output, const std::string& wanted, std::string& seen) {
  char buffer[512];
  for (;;) {
    const ssize_t got = ::read(output, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(got));
    if (seen.find(wanted) != std::string::npos) return true;
  }
}

// The 7-Zip runs a killed updater left behind end on their own, as on Windows;
// the next run starts once they have.
void waitForArchiverRuns() {
  for (int i = 0; i < 3000; ++i) {
    bool running = false;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
      std::error_code linkError;
      const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
      if (!linkError && exe.filename() == "7zz") running = true;
    }
    if (!running) return;
    ::usleep(10000);
  }
}

// The installed state of a package: exactly the old version, exactly the new one, or neither.
enum class Version { Old, New, Broken };

std::map<std::string, std::string> folderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    files[fs::relative(it->path(), folder).string()] = fs::is_regular_file(it->path()) ? readFile(it->path()) : "";
  }
  return files;
}

struct InterruptedStep {
  const char* name;
  const char* status;  // the status line of the step the program is killed at
  const char* target;  // the package's installed file or folder, under the installation
};

class InterruptedInstall : public UnattendedSandbox, public ::testing::WithParamInterface<InterruptedStep> {
 protected:
  Version versionOfTarget(const std::string& target) {
    const fs::path path = installation / target;
    if (fs::is_directory(path)) {
      const auto files = folderFiles(path);
      if (files == oldFolder) return Version::Old;
      if (files.size() == 3 && files.count("Mesas.fr3") && !files.count("Antigo.fr3")) {
        for (const auto& [name, content] : files) {
          if (content.find("2.0.408") == std::string::npos) return Version::Broken;
        }
        return Version::New;
      }
      return Version::Broken;
    }
    const std::string bytes = readFile(path);
    if (fs::is_regular_file(path) && bytes == readFile(root / "programs" / "old")) return Version::Old;
    if (fs::is_regular_file(path) && bytes == readFile(root / "programs" / "new")) return Version::New;
    return Version::Broken;
  }

  // Starts the updater unattended and kills it the moment `status` shows on its
  // output; `seen` holds the output read until then. False when the step never showed.
  bool killedAtStep(const std::string& program, const std::map<std::string, std::string>& environment,
                    const std::string& status, std::string& seen) {
    int output = -1;
    const pid_t first =
        startWithOutputPipe({program, "/Automatico", "/Sim"}, environment, folder / "first.err", output);
    if (first <= 0) {
      ADD_FAILURE() << "the updater did not start";
      return false;
    }
    const bool reached = readUntil(output, status, seen);
    ::kill(first, SIGKILL);
    ::close(output);
    int exitStatus = 0;
    while (::waitpid(first, &exitStatus, 0) < 0 && errno == EINTR) {
    }
    return reached;
  }

  // The next unattended run after the kill, which must end well; returns its output.
  std::string nextRunOutput(const std::string& program, const std::map<std::string, std::string>& environment) {
    const int exitCode =
        runAndWait({program, "/Automatico", "/Sim"}, environment, folder / "second.out", folder / "second.err");
    const std::string out = readFile(folder / "second.out");
    EXPECT_EQ(exitCode, 0) << out << readFile(folder / "second.err");
    return out;
  }

  std::map<std::string, std::string> oldFolder;
};

TEST_P(InterruptedInstall, KilledAtAnyStepLeavesOldOrNewAndEveryBackup) {
  const InterruptedStep step = GetParam();
  const std::string target = step.target;
  const fs::path backups = installation / "BackupAtualizacao";
  oldFolder = folderFiles(installation / "Relatorios");
  // A backup of an earlier update, so its replacement is under test too.
  testsupport::make7z(backups / "Dravon.7z", installation, {"Dravon.exe"});
  const auto backupBefore = testsupport::list7z(backups / "Dravon.7z");
  const std::map<std::string, std::string> environment = {{"UPDATER_DOSDEVICES", sandbox["UPDATER_DOSDEVICES"]}};

  std::string seen;
  ASSERT_TRUE(killedAtStep(UPDATER_PROGRAM, environment, std::string("  > ") + step.status, seen))
      << "the step never showed: " << seen << readFile(folder / "first.err");
  waitForArchiverRuns();

  {
    SCOPED_TRACE("after the kill");
    EXPECT_NE(versionOfTarget(target), Version::Broken) << target;
    EXPECT_NE(versionOfTarget("Dravon.exe"), Version::Broken);
    EXPECT_NE(versionOfTarget("Relatorios"), Version::Broken);
    // The earlier backup, or a whole new one of the same installed version.
    EXPECT_EQ(testsupport::list7z(backups / "Dravon.7z"), backupBefore);
  }

  nextRunOutput(UPDATER_PROGRAM, environment);
  {
    SCOPED_TRACE("after the next run");
    EXPECT_EQ(versionOfTarget("Dravon.exe"), Version::New);
    EXPECT_EQ(versionOfTarget("Relatorios"), Version::New);
    EXPECT_EQ(versionOfTarget("Quelix.exe"), Version::New);
    EXPECT_EQ(testsupport::list7z(backups / "Dravon.7z"), backupBefore);
    EXPECT_FALSE(testsupport::list7z(backups / "Relatorios.7z").empty());
    expectNoReplaceLeftovers({installation}, backups);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, InterruptedInstall,
    ::testing::Values(
        InterruptedStep{"DravonStored", "Salvando arquivo: C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Dravon.7z",
                        "Dravon.exe"},
        InterruptedStep{"DravonBackedUp", "Compactando e salvando versão atual: C:\\VOZUzavevoz\\Quelix\\Dravon.exe",
                        "Dravon.exe"},
        InterruptedStep{"DravonOldBackupReplaced",
                        "Apagando backup antigo: C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\Dravon.7z", "Dravon.exe"},
        InterruptedStep{"DravonExtracted", "Descompactando versão baixada: C:\\VOZUzavevoz\\Quelix\\Dravon.exe",
                        "Dravon.exe"},
        InterruptedStep{"DravonArchiveDropped", "Apagando: C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Dravon.7z",
                        "Dravon.exe"},
        InterruptedStep{"RelatoriosBackedUp",
                        "Compactando e salvando versão atual: C:\\VOZUzavevoz\\Quelix\\Relatorios", "Relatorios"},
        InterruptedStep{"RelatoriosExtracted", "Descompactando versão baixada: C:\\VOZUzavevoz\\Quelix\\Relatorios",
                        "Relatorios"}),
    [](const ::testing::TestParamInfo<InterruptedStep>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The same from the installation drive: the installed version is set aside and
// the drive's copied into a staging place, so a kill at any moment of the copy
// leaves the old or the new version, and the next run from the drive ends it.
class InterruptedDriveInstall : public InterruptedInstall {
 protected:
  // The portal and the release server out of reach, the updater started from the drive.
  fs::path prepareDriveRun() {
    db::Connection quelix(databaseRoot());
    quelix.open();
    const std::string unreachable =
        testsupport::encipherForTest("127.0.0.1:1", window::kDefaultSourceAlphabet, window::kDefaultTargetAlphabet);
    quelix.execute("UPDATE configuracoes SET FtpAtualizacoes = 'http://127.0.0.1:1/', ConsultaServerIP = '" +
                   unreachable + "'");
    const fs::path program = fs::path(sandbox["SANDBOX_DRIVE"]) / "Atualizador" / "RADOvidadevoze";
    fs::copy_file(UPDATER_PROGRAM, program);
    fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
    return program;
  }

  fs::path driveMain() {
    return fs::path(sandbox["SANDBOX_DRIVE"]) / "Instalação Sistema Comercial" / "01 - Instalação Sistema Principal" /
           "04 - Sistema Principal" / "VOZUzavevoz" / "Quelix";
  }

  // Exactly the installed version before the run, exactly the drive's, or neither.
  Version driveVersionOf(const std::string& target, const std::map<std::string, std::string>& before) {
    const fs::path path = installation / target;
    if (!fs::exists(path) && before.empty()) return Version::Old;  // not installed before, still not
    if (fs::is_directory(path)) {
      const auto files = folderFiles(path);
      if (files == before) return Version::Old;
      return files == folderFiles(driveMain() / target) ? Version::New : Version::Broken;
    }
    if (!fs::is_regular_file(path)) return Version::Broken;
    const std::string bytes = readFile(path);
    if (bytes == before.at("")) return Version::Old;
    return bytes == readFile(driveMain() / target) ? Version::New : Version::Broken;
  }
};

TEST_P(InterruptedDriveInstall, KilledAtAnyStepLeavesOldOrNewAndEveryBackup) {
  const InterruptedStep step = GetParam();
  const fs::path backups = installation / "BackupAtualizacao";
  const fs::path program = prepareDriveRun();
  const std::map<std::string, std::string> dravonBefore = {{"", readFile(installation / "Dravon.exe")}};
  const auto fastBefore = folderFiles(installation / "Relatorios" / "Fast");
  testsupport::make7z(backups / "Dravon.7z", installation, {"Dravon.exe"});
  const auto backupBefore = testsupport::list7z(backups / "Dravon.7z");
  const std::map<std::string, std::string> environment = {{"UPDATER_DOSDEVICES", sandbox["UPDATER_DOSDEVICES"]}};

  std::string seen;
  ASSERT_TRUE(killedAtStep(program.string(), environment, step.status, seen))
      << "the step never showed: " << seen << readFile(folder / "first.err");
  waitForArchiverRuns();

  {
    SCOPED_TRACE("after the kill");
    EXPECT_NE(driveVersionOf("Dravon.exe", dravonBefore), Version::Broken) << seen;
    EXPECT_NE(driveVersionOf("Relatorios/Fast", fastBefore), Version::Broken) << seen;
    EXPECT_EQ(testsupport::list7z(backups / "Dravon.7z"), backupBefore);
  }

  const std::string out = nextRunOutput(program.string(), environment);
  EXPECT_NE(out.find("Finalizada (COM SUCESSO)"), std::string::npos) << out;
  {
    SCOPED_TRACE("after the next run");
    EXPECT_EQ(driveVersionOf("Dravon.exe", dravonBefore), Version::New);
    EXPECT_EQ(driveVersionOf("Relatorios/Fast", fastBefore), Version::New);
    EXPECT_EQ(testsupport::list7z(backups / "Dravon.7z"), backupBefore);
    expectNoReplaceLeftovers({installation, installation / "Relatorios"}, backups);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, InterruptedDriveInstall,
    ::testing::Values(InterruptedStep{"DravonCopying", "Copiando Dravon.exe da Unidade: (F:)", "Dravon.exe"},
                      InterruptedStep{"FastCopying", "Copiando Fast da Unidade: (F:)", "Relatorios/Fast"}),
    [](const ::testing::TestParamInfo<InterruptedStep>& info) { return std::string(info.param.name); });

}  // namespace
