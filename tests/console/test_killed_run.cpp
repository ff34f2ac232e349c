// The program killed for real in the middle of its numbered scripts, at every
// point between two of the messages it sends the database server and at every
// record file it renames into place, then run again: whatever instant the kill
// took, the database ends as after one clean run, with no row twice. The
// kills are made by strace (a SIGKILL injected at the Nth call of one system
// call), so they fall exactly between two steps of the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "support/child_program.h"
#include "support/cipher_fixture.h"
#include "support/read_file.h"
#include "support/temp_installation.h"
#include "support/test_database.h"
#include "window/password_cipher.h"

namespace {

namespace fs = std::filesystem;

using testsupport::readFile;

constexpr int kKilled = 128 + 9;

// The first script makes a table and fills it in one statement (the rows a
// rerun from the record's word must not insert twice), changes another
// table's columns and the installed version; the second manages a
// transaction of its own around two of its rows; the third brings the version.
const char* const kScript405 =
    "CREATE TABLE IF NOT EXISTS mesas (\n"
    "  Id INT NOT NULL AUTO_INCREMENT,\n"
    "  numero INT NOT NULL,\n"
    "  lugares INT NOT NULL DEFAULT 4,\n"
    "  PRIMARY KEY (Id)\n"
    ") ENGINE=InnoDB;\n"
    "INSERT INTO mesas (numero, lugares) VALUES (1, 4), (2, 4), (3, 2), (4, 6), (5, 8);\n"
    "ALTER TABLE terminais ADD COLUMN UltimaAtualizacao DATETIME NULL;\n"
    "UPDATE configuracoes SET ultima_atualizacao = '000405';\n";
const char* const kScript406 =
    "CREATE TABLE IF NOT EXISTS avisos (Id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, texto VARCHAR(20) NOT NULL)"
    " ENGINE=InnoDB;\n"
    "START TRANSACTION;\n"
    "INSERT INTO avisos (texto) VALUES ('um');\n"
    "INSERT INTO avisos (texto) VALUES ('dois');\n"
    "COMMIT;\n"
    "INSERT INTO avisos (texto) VALUES ('tres');\n"
    "UPDATE configuracoes SET ultima_atualizacao = '000406';\n";
// The script of the version the series reaches runs again in every later run,
// as the maker's last scripts are written for: nothing in it adds rows.
const char* const kScript407 =
    "CREATE OR REPLACE VIEW vw_mesas_grandes AS SELECT numero FROM mesas WHERE lugares > 4;\n"
    "UPDATE configuracoes SET ultima_atualizacao = '000407';\n";

// Where a run is killed: at the `number`-th call of `call`, which in a clean run was `traced`.
struct KillPoint {
  std::string call;
  int number = 0;
  std::string traced;
};

std::string tracer() {
  for (const char* candidate : {"/usr/bin/strace", "/bin/strace"}) {
    if (fs::exists(candidate)) return candidate;
  }
  return {};
}

class KilledRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tracer().empty()) << "strace is needed (Debian package strace, in scripts/packages.txt)";
    const fs::path drive = installation.addDrive('f');
    program = drive / "Atualizador" / "RADOvidadevoze";
    fs::create_directories(program.parent_path());
    fs::copy_file(UPDATER_PROGRAM, program);
    fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
    std::ofstream(program.parent_path() / "000405.txt", std::ios::binary) << kScript405;
    std::ofstream(program.parent_path() / "000406.txt", std::ios::binary) << kScript406;
    std::ofstream(program.parent_path() / "000407.txt", std::ios::binary) << kScript407;

    fs::create_directories(installation.root() / "sem-servicos");
    const auto settings =
        installation.writeFile("C:\\VOZUzavevoz\\Quelix\\RADOvidadevoze.ini",
                               "[Cliente]\nCodigo=7\n[Servicos]\nGerenciador=scripts\nPastaScripts=" +
                                   (installation.root() / "sem-servicos").string() + "\nEsperaSegundos=1\n");
    fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    installation.writeFile("C:\\VOZUzavevoz\\Quelix\\terminal.txt", "Servidor\r\n");
    const auto& server = test_support::testServer();
    installation.writeFile(
        "C:\\VOZUzavevoz\\Quelix\\servidor.txt",
        "127.0.0.1:" + std::to_string(server.port) + "\r\nroot\r\n" + encipher(server.rootPassword) + "\r\nquelix\r\n");
    // The suite's archiver files are there: nothing is fetched (the distribution's 7-Zip does the work).
    installation.writeFile("C:\\VOZUzavevoz\\Quelix\\7zG.exe", "7-Zip");
    installation.writeFile("C:\\VOZUzavevoz\\Quelix\\7z.dll", "7-Zip");
  }

  static std::string encipher(const std::string& plain) {
    return testsupport::encipherForTest(plain, window::kDefaultSourceAlphabet, window::kDefaultTargetAlphabet);
  }

  // The installation as before any run: the database at 405, nothing left by an earlier run.
  void resetInstallation() {
    test_support::reloadFixedSchemas();
    // Neither the portal nor the release server answers: the run takes the drive's scripts.
    execute("UPDATE quelix.configuracoes SET FtpAtualizacoes = 'http://127.0.0.1:1/', ConsultaServerIP = '" +
            encipher("127.0.0.1:1") + "', ConsultaServerUsuario = '" + encipher("portal") +
            "', ConsultaServerSenha = '" + encipher("senha") + "'");
    for (const char* place : {"BackupAtualizacao", "logs", "Temp"}) {
      fs::remove_all(installation.hostPath(std::string("C:\\VOZUzavevoz\\Quelix\\") + place));
    }
  }

  void execute(const std::string& sql) {
    db::Connection root(test_support::rootSettings());
    root.open();
    root.execute(sql);
  }
  std::vector<std::string> column(const std::string& sql) {
    db::Connection root(test_support::rootSettings("quelix"));
    root.open();
    db::Query query(root);
    query.setSql(sql);
    query.open();
    std::vector<std::string> values;
    for (; !query.eof(); query.next()) values.push_back(query.fieldByName(query.fieldNames().front()).asString());
    return values;
  }

  std::map<std::string, std::string> environment(bool traced) const {
    std::map<std::string, std::string> entries = {{"UPDATER_DOSDEVICES", installation.dosdevices().string()}};
    // LeakSanitizer cannot look at a program a tracer holds.
    if (traced) entries["ASAN_OPTIONS"] = "detect_leaks=0";
    return entries;
  }

  // `strace` with its arguments, then the program, unattended, answering Yes.
  std::vector<std::string> tracedRun(const std::vector<std::string>& tracing) const {
    std::vector<std::string> arguments = {tracer(), "-qq"};
    arguments.insert(arguments.end(), tracing.begin(), tracing.end());
    arguments.insert(arguments.end(), {"--", program.string(), "/Automatico", "/Sim"});
    return arguments;
  }

  int run(const std::vector<std::string>& arguments, bool traced, const std::string& name) {
    return testsupport::runAndWait(arguments, environment(traced), folder / (name + ".out"), folder / (name + ".err"));
  }

  // The calls of a clean run from its first script statement to the end of its
  // scripts (the finishing phase's first statement), each call's number counted
  // from the start of the run.
  std::vector<KillPoint> killPointsOfACleanRun() {
    const fs::path log = folder / "clean.strace";
    const int exitCode = run(tracedRun({"-o", log.string(), "-s", "400", "-e", "trace=sendto,rename"}), true, "clean");
    EXPECT_EQ(exitCode, 0) << readFile(folder / "clean.out") << readFile(folder / "clean.err");
    std::vector<KillPoint> points;
    std::map<std::string, int> calls;
    bool inScripts = false;
    std::istringstream lines(readFile(log));
    for (std::string line; std::getline(lines, line);) {
      const std::string call = line.substr(0, line.find('('));
      if (call != "sendto" && call != "rename") continue;
      const int number = ++calls[call];
      if (call == "sendto" && line.find("CREATE TABLE IF NOT EXISTS mesas") != std::string::npos) inScripts = true;
      if (call == "sendto" && line.find("BaixarVersaoNova") != std::string::npos) break;
      if (inScripts) points.push_back({call, number, line.substr(0, 160)});
    }
    return points;
  }

  testsupport::TempInstallation installation;
  const fs::path folder = installation.root();
  fs::path program;
};

TEST_F(KilledRun, NoRowIsThereTwiceWhateverInstantTheRunWasKilledIn) {
  resetInstallation();
  const std::vector<KillPoint> points = killPointsOfACleanRun();
  // Every statement: at least the statement itself and its progress.
  ASSERT_GE(points.size(), 22u) << "the clean run's trace: " << readFile(folder / "clean.strace");
  std::cout << points.size() << " kill points, from " << points.front().call << " " << points.front().number
            << " to " << points.back().call << " " << points.back().number << "\n";

  for (const KillPoint& point : points) {
    SCOPED_TRACE("killed at " + point.call + " number " + std::to_string(point.number) + ": " + point.traced);
    resetInstallation();
    const std::string inject =
        "inject=" + point.call + ":error=EPIPE:signal=SIGKILL:when=" + std::to_string(point.number);
    ASSERT_EQ(run(tracedRun({"-o", "/dev/null", "-e", "trace=" + point.call, "-e", inject}), true, "killed"), kKilled)
        << readFile(folder / "killed.out") << readFile(folder / "killed.err");

    const int exitCode = run({program.string(), "/Automatico", "/Sim"}, false, "again");
    const std::string out = readFile(folder / "again.out");
    EXPECT_EQ(exitCode, 0) << out << readFile(folder / "again.err");
    EXPECT_EQ(column("SELECT COUNT(*) AS n FROM mesas"), std::vector<std::string>{"5"});
    EXPECT_EQ(column("SELECT texto FROM avisos ORDER BY Id"), (std::vector<std::string>{"um", "dois", "tres"}));
    EXPECT_EQ(column("SELECT ultima_atualizacao FROM configuracoes"), std::vector<std::string>{"000407"});
    EXPECT_EQ(column("SELECT COUNT(*) AS n FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = 'quelix' AND "
                     "TABLE_NAME = 'terminais' AND COLUMN_NAME = 'UltimaAtualizacao'"),
              std::vector<std::string>{"1"});
    EXPECT_FALSE(installation.files().fileExists("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\ScriptsEmAndamento.txt"))
        << "the series ran to its end";
    if (HasFailure()) break;  // one kill point's story is enough to read
  }
}

}  // namespace
