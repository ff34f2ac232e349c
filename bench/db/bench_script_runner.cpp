// The script runner against the `mariadb` command-line client executing the
// same script on the same private server, in alternating rounds: MariaDB's
// fill_help_tables.sql (long quoted texts) and a generated 20 000-statement
// script. The ratio printed is runner time / client time, medians of the
// rounds (target: at most 1.05).
//   bench_script_runner <connection.conf written by tests/support/mariadb/start.sh>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "db/script_runner.h"

// Writes the generated script and a client option file into a per-process temporary folder, then
// measures each script in two ways: the client as a child process, and the runner inside this
// process. The two timing lambdas in main both call resetSchema before reading the clock, so every
// measured run starts from an empty schema and the reset is not counted. The root connection does
// these resets, while the runner gets a fresh connection of its own each time. A failed client, a
// wrong statement count or a failing statement ends the program with status 1, so no incomplete
// run reaches the medians.
extern char** environ;

namespace {

// Includes the CREATE TABLE, so makeScript adds 19 999 statements after it, with ids 1 to 19 999.
constexpr std::size_t kStatements = 20000;
constexpr double kTargetRatio = 1.05;
// Odd, so median picks a true middle value. With 7 rounds the client goes first in four and the
// runner in three.
constexpr int kRounds = 7;
const char* const kHelpTables = "/usr/share/mysql/fill_help_tables.sql";
const char* const kSchema = "bench_script_runner";

// Splits each line at its first '=', so a value may itself hold '='. Lines without one are
// skipped, a repeated key keeps its last value, and nothing is trimmed. A file that cannot be
// opened gives an empty map.
std::map<std::string, std::string> readConf(const char* path) {
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// The text depends on nothing but the constants, so every execution measures the same script. Out
// of ten consecutive ids seven become inserts, and the digits 3, 6 and 9 become an update, a
// select and a delete.
std::string makeScript() {
  std::string script =
      "CREATE TABLE itens (id INT PRIMARY KEY, nome VARCHAR(80), preco DECIMAL(10,2), obs VARCHAR(80));\n";
  std::size_t count = 1;
  int nextId = 1;
  while (count < kStatements) {
    const int id = nextId++;
    const std::string n = std::to_string(id);
    switch (id % 10) {
      case 3:
        // Changes the row before it: id 13 updates row 12. The semicolon and the doubled quotes
        // are inside the string, so they must not end the statement.
        script +=
            "UPDATE itens SET preco = preco * 1.1, obs = 'reajuste; ''10%''' WHERE id = " + std::to_string(id - 1) +
            ";\n";
        break;
      case 6:
        // For id 16 the range is 11 to 16 and finds rows 11, 12, 14 and 15, because 13 and 16 were
        // never inserted.
        script += "SELECT id, nome, preco FROM itens WHERE id BETWEEN " + std::to_string(id - 5) + " AND " + n + ";\n";
        break;
      // For id 19 this deletes row 11, which the select at 16 has already read.
      case 9: script += "DELETE FROM itens WHERE id = " + std::to_string(id - 8) + ";\n"; break;
      default:
        // The first "--" is quoted text and the second, after the semicolon, is a real comment; a
        // splitter that confuses them gets a different statement count.
        script += "INSERT INTO itens (id, nome, preco, obs) VALUES (" + n + ", 'Produto " + n +
                  " -- não é comentário', " + std::to_string(id % 97) + ".50, NULL); -- lote " + n + "\n";
        break;
    }
    ++count;
  }
  return script;
}

// Must run before either side connects, since both name this schema as their database. Without the
// drop, the generated script's CREATE TABLE would fail on the second run.
void resetSchema(db::Connection& root) {
  root.execute(std::string("DROP DATABASE IF EXISTS `") + kSchema + "`");
  root.execute(std::string("CREATE DATABASE `") + kSchema + "` CHARACTER SET utf8mb4");
}

// Sorts its own copy, so the caller's round order stays. The list must not be empty.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string findClient() {
  for (const char* candidate : {"/usr/bin/mariadb", "/usr/local/bin/mariadb", "/usr/bin/mysql"})
    if (access(candidate, X_OK) == 0) return candidate;
  return "mariadb";
}

// User plus system time. The microseconds may add up to more than a second: 1.7 s and 0.5 s give 1
// + 1.2 = 2.2.
double cpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Covers all threads of this process but not its children, so the client's work never enters the
// runner's figure.
double ownCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return cpuSeconds(usage);
}

// Runs the client with the script on its standard input; returns its exit
// status and adds the processor time it used to `cpu`.
int runClient(const std::string& client, const std::string& optionFile, const std::string& port,
              const std::string& scriptFile, double& cpu) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 0 and 1 are replaced in the child only. Standard error is inherited, so the
  // client's messages still appear.
  posix_spawn_file_actions_addopen(&actions, 0, scriptFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const std::string defaults = "--defaults-file=" + optionFile;
  const std::string portArg = "--port=" + port;
  // The client accepts --defaults-file only as its first option, so it has to stay right after the
  // program name.
  std::vector<std::string> args = {client, defaults, "--host=127.0.0.1", portArg, "--user=root", kSchema};
  std::vector<char*> argv;
  // These pointers refer to the strings in args, which must not change or go away before the
  // spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, client.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  // Reports the usage of this one child, which getrusage could give only as a total over all
  // children.
  wait4(pid, &status, 0, &usage);
  cpu += cpuSeconds(usage);
  // Death by a signal also gives -1, so the caller needs only to compare with 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <connection.conf>\n", argv[0]);
    return 2;
  }
  auto conf = readConf(argv[1]);
  // A missing key reads as an empty string here, so this one test covers both an unreadable file
  // and one without a port.
  if (conf["port"].empty()) {
    std::fprintf(stderr, "no server described in %s\n", argv[1]);
    return 2;
  }

  const auto folder = std::filesystem::temp_directory_path() / ("bench_script_runner_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string scriptFile = (folder / "script.sql").string();
  const std::string optionFile = (folder / "client.cnf").string();
  {
    // The stream is a temporary, closed at the end of this statement, so the script is on file
    // before anything reads it.
    std::ofstream(scriptFile, std::ios::binary) << makeScript();
    const int fd = open(optionFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);  // keeps the password off argv
    const std::string options = "[client]\npassword=" + conf["root_password"] + "\n";
    if (fd < 0 || write(fd, options.data(), options.size()) != static_cast<ssize_t>(options.size())) return 1;
    close(fd);
  }

  // No database is set for the root connection, because the schema may not exist until the first
  // resetSchema.
  db::ConnectionSettings settings;
  settings.server = "127.0.0.1";
  settings.port = static_cast<unsigned>(std::stoul(conf["port"]));
  settings.account = "root";
  settings.password = conf["root_password"];
  settings.connectTimeout = std::chrono::seconds(5);
  db::Connection root(settings);
  root.open();

  const std::string client = findClient();
  struct Script {
    std::string name;
    std::string file;
    std::size_t statements;  // 0: as many as the runner finds
  };
  std::vector<Script> scripts;
  if (access(kHelpTables, R_OK) == 0) {
    scripts.push_back({"fill_help_tables.sql", kHelpTables, 0});
  } else {
    std::fprintf(stderr, "%s is missing (Debian package mariadb-server); measuring the generated script only\n",
                 kHelpTables);
  }
  scripts.push_back({"generated script", scriptFile, kStatements});

  std::printf(
      "script runner vs %s over 127.0.0.1, median of %d alternating rounds; ratio = runner / client "
      "(target <= %.2f)\n",
      client.c_str(), kRounds, kTargetRatio);
  for (const Script& script : scripts) {
    std::size_t processed = 0;
    std::size_t found = 0;
    double clientCpu = 0;
    double runnerCpu = 0;
    // The clock covers starting the process, its connection and the whole script.
    auto timeClient = [&]() -> double {
      resetSchema(root);
      const auto start = std::chrono::steady_clock::now();
      if (runClient(client, optionFile, conf["port"], script.file, clientCpu) != 0) {
        std::fprintf(stderr, "the mariadb client failed on %s\n", script.name.c_str());
        std::exit(1);
      }
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The connection is opened before the clock starts; loading the file, splitting it and
    // executing the statements are timed.
    auto timeRunner = [&]() -> double {
      resetSchema(root);
      settings.database = kSchema;
      db::Connection connection(settings);
      connection.open();
      const auto start = std::chrono::steady_clock::now();
      const double cpuAtStart = ownCpuSeconds();
      db::ScriptRunner runner(connection, [&processed] { ++processed; });
      runner.loadFromFile(script.file);
      found = runner.statementCount();
      if (script.statements != 0 && found != script.statements) {
        std::fprintf(stderr, "runner found %zu statements, the script holds %zu\n", found, script.statements);
        std::exit(1);
      }
      // The return type is written out because the body exits and so has no return to deduce it
      // from.
      runner.onError = [&](const db::Statement& statement, const db::Error& error) -> db::ErrorAction {
        std::fprintf(stderr, "%s, line %zu: %s\n", script.name.c_str(), statement.line, error.what());
        std::exit(1);
      };
      runner.execute();
      runnerCpu += ownCpuSeconds() - cpuAtStart;
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    // Alternate which one goes first, so that neither always meets a warmer server.
    std::vector<double> clientTimes;
    std::vector<double> runnerTimes;
    for (int round = 0; round < kRounds; ++round) {
      if (round % 2 == 0) {
        clientTimes.push_back(timeClient());
        runnerTimes.push_back(timeRunner());
      } else {
        runnerTimes.push_back(timeRunner());
        clientTimes.push_back(timeClient());
      }
    }
    const double clientTime = median(clientTimes);
    const double runnerTime = median(runnerTimes);
    // The ratio divides the two medians, while the processor times are means over the rounds.
    std::printf(
        "%-22s %6zu statements | client %.3f s | runner %.3f s | ratio %.3f | processor time per run: "
        "client %.3f s, runner %.3f s\n",
        script.name.c_str(), found, clientTime, runnerTime, runnerTime / clientTime, clientCpu / kRounds,
        runnerCpu / kRounds);
  }
  root.execute(std::string("DROP DATABASE IF EXISTS `") + kSchema + "`");
  std::filesystem::remove_all(folder);
  return 0;
}
