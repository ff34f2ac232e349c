// The script runner against the `mariadb` command-line client, with which the
// scripts are written and tried: every SQL file that Debian's MariaDB packages
// install runs through the client on one fresh private server and through the
// runner on another; after each file both servers must hold the same schemas,
// tables, columns, routines (bodies without comments), views, triggers,
// events, row counts and table checksums. Where the client is wrong by design
// the difference is listed below with its reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/query.h"
#include "db/script_runner.h"
#include "support/test_database.h"

namespace {

namespace fs = std::filesystem;

// Packages whose SQL files are compared.
const char* const kPackages[] = {"mariadb-server", "mariadb-server-core", "mariadb-test-data"};

struct ExpectedDifference {
  const char* file;        // file name, without folder
  const char* difference;  // as differences() writes it
  const char* reason;
};

// What the runner does differently from the client on purpose.
const char* const kBodyWithoutDelimiter =
    "a procedure body written without DELIMITER: the client cuts it at its first `;` and the server refuses the "
    "piece; the runner keeps the body whole";
const char* const kConnectFails =
    "`CONNECT mtr/mtr` (an Oracle script): the client's reconnection to a database \"mtr/mtr\" fails and leaves "
    "it without a connection for the rest of the file; the runner lists the command as an error and goes on";

const ExpectedDifference kExpected[] = {
    {"maria_add_gis_sp_bootstrap.sql", "routine difftest.AddGeometryColumn only after the runner",
     kBodyWithoutDelimiter},
    {"maria_add_gis_sp_bootstrap.sql", "routine difftest.DropGeometryColumn only after the runner",
     kBodyWithoutDelimiter},
    {"odbc_oracle.sql", "table difftest.t2 only after the runner", kConnectFails},
    {"odbc_oracle.sql", "column difftest.t2.a only after the runner", kConnectFails},
    {"odbc_oracle.sql", "rows difftest.t2 only after the runner", kConnectFails},
    {"odbc_oracle.sql", "checksum difftest.t2 only after the runner", kConnectFails},
};

std::vector<fs::path> packagedSqlFiles() {
  std::string command = "dpkg-query -L";
  for (const char* package : kPackages) command += std::string(" ") + package;
  command += " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<fs::path> files;
  if (!pipe) return files;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe.get())) {
    std::string path(line);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".sql") == 0 && fs::is_regular_file(path))
      files.emplace_back(path);
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

int runProgram(const std::vector<std::string>& args, const fs::path& workingDirectory, const fs::path& input,
               const fs::path& output) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
    if (!input.empty()) {
      const int in = open(input.c_str(), O_RDONLY);
      if (in < 0) _exit(126);
      dup2(in, 0);
    }
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out < 0) _exit(126);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One fresh private server, started and stopped with the fixture's own scripts.
class PrivateServer {
 public:
  explicit PrivateServer(const std::string& name) : state_(fs::path(UPDATER_DIFFERENTIAL_STATE) / name) {
    fs::create_directories(state_.parent_path());
    const int rc = runProgram(
        {"bash", UPDATER_MARIADB_START, state_.string(), UPDATER_TEST_DATABASE_SCHEMA, UPDATER_TEST_DATABASE_FIXTURE},
        {}, {}, state_.string() + ".start.log");
    if (rc != 0)
      throw std::runtime_error("private server " + name + " did not start; see " + state_.string() + ".start.log");
    const test_support::TestServer server = test_support::readTestServer(state_);
    settings_.server = server.host;
    settings_.port = server.port;
    settings_.account = "root";
    settings_.password = server.rootPassword;
    settings_.connectTimeout = std::chrono::seconds(5);
    // The client reads its password from a file only we may read, never from its command line.
    clientOptions_ = state_ / "client.cnf";
    std::ofstream cnf(clientOptions_);
    cnf << "[client]\nuser=root\npassword=" << settings_.password << "\nsocket=" << server.socket
        << "\ndefault-character-set=utf8mb4\n";
    cnf.close();
    fs::permissions(clientOptions_, fs::perms::owner_read | fs::perms::owner_write);
  }
  ~PrivateServer() {
    runProgram({"bash", UPDATER_MARIADB_STOP, state_.string()}, {}, {}, state_.string() + ".stop.log");
  }

  db::ConnectionSettings settings(const std::string& database = "") const {
    db::ConnectionSettings s = settings_;
    s.database = database;
    return s;
  }
  const fs::path& clientOptions() const { return clientOptions_; }
  fs::path log() const { return state_.string() + ".client.log"; }

 private:
  fs::path state_;
  db::ConnectionSettings settings_;
  fs::path clientOptions_;
};

std::vector<std::vector<std::string>> rows(db::Connection& connection, const std::string& sql) {
  db::Query query(connection);
  query.setSql(sql);
  query.open();
  std::vector<std::vector<std::string>> out;
  for (; !query.eof(); query.next()) {
    std::vector<std::string> row;
    for (const std::string& name : query.fieldNames()) {
      const auto field = query.fieldByName(name);
      row.push_back(field.isNull() ? "NULL" : field.asString());
    }
    out.push_back(std::move(row));
  }
  return out;
}

// A routine, trigger or event body without its comments and with blanks
// folded: the client leaves comments out of what it sends, the runner keeps
// those inside a statement; the server runs both the same. Quotes are not
// followed (the server shows some bodies with their escapes undone): both
// sides go through the same folding, so equal bodies stay equal.
std::string withoutComments(const std::string& body) {
  std::string out;
  bool blank = false;
  for (std::size_t i = 0; i < body.size();) {
    const char c = body[i];
    if (c == '#' || (c == '-' && i + 1 < body.size() && body[i + 1] == '-')) {
      while (i < body.size() && body[i] != '\n') ++i;
      blank = !out.empty();
    } else if (c == '/' && i + 1 < body.size() && body[i + 1] == '*' && (i + 2 >= body.size() || body[i + 2] != '!')) {
      const auto close = body.find("*/", i + 2);
      i = close == std::string::npos ? body.size() : close + 2;
      blank = !out.empty();
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      blank = !out.empty();
      ++i;
    } else {
      if (blank) out += ' ';
      blank = false;
      out += c;
      ++i;
    }
  }
  return out;
}

using Snapshot = std::map<std::string, std::string>;

const char* const kNotCompared = "('information_schema', 'performance_schema')";

// Everything compared, keyed by what it is ("table mysql.user", "rows mysql.user", ...).
Snapshot snapshot(const PrivateServer& server) {
  db::Connection connection(server.settings());
  connection.open();
  Snapshot shot;
  const std::string schemaFilter = std::string(" NOT IN ") + kNotCompared;
  for (const auto& r : rows(connection,
                            "SELECT SCHEMA_NAME, DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA "
                            "WHERE SCHEMA_NAME" +
                                schemaFilter))
    shot["schema " + r[0]] = r[1];
  for (const auto& r : rows(connection,
                            "SELECT TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE, ENGINE, TABLE_COLLATION FROM "
                            "information_schema.TABLES WHERE TABLE_SCHEMA" +
                                schemaFilter))
    shot["table " + r[0] + "." + r[1]] = r[2] + " " + r[3] + " " + r[4];
  for (const auto& r : rows(connection,
                            "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, COLUMN_TYPE, "
                            "IS_NULLABLE, COLUMN_DEFAULT, COLLATION_NAME FROM information_schema.COLUMNS "
                            "WHERE TABLE_SCHEMA" +
                                schemaFilter))
    shot["column " + r[0] + "." + r[1] + "." + r[2]] = r[3] + " " + r[4] + " " + r[5] + " " + r[6] + " " + r[7];
  for (const auto& r : rows(connection,
                            "SELECT ROUTINE_SCHEMA, ROUTINE_NAME, ROUTINE_TYPE, DTD_IDENTIFIER, "
                            "ROUTINE_DEFINITION FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA" +
                                schemaFilter))
    shot["routine " + r[0] + "." + r[1]] = r[2] + " " + r[3] + " " + withoutComments(r[4]);
  for (const auto& r : rows(connection,
                            "SELECT TABLE_SCHEMA, TABLE_NAME, VIEW_DEFINITION FROM "
                            "information_schema.VIEWS WHERE TABLE_SCHEMA" +
                                schemaFilter))
    shot["view " + r[0] + "." + r[1]] = r[2];
  for (const auto& r : rows(connection,
                            "SELECT TRIGGER_SCHEMA, TRIGGER_NAME, EVENT_OBJECT_TABLE, ACTION_TIMING, "
                            "EVENT_MANIPULATION, ACTION_STATEMENT FROM information_schema.TRIGGERS "
                            "WHERE TRIGGER_SCHEMA" +
                                schemaFilter))
    shot["trigger " + r[0] + "." + r[1]] = r[2] + " " + r[3] + " " + r[4] + " " + withoutComments(r[5]);
  for (const auto& r : rows(connection,
                            "SELECT EVENT_SCHEMA, EVENT_NAME, EVENT_DEFINITION FROM "
                            "information_schema.EVENTS WHERE EVENT_SCHEMA" +
                                schemaFilter))
    shot["event " + r[0] + "." + r[1]] = withoutComments(r[2]);

  // Row counts of every base table; checksums of those whose rows do not
  // carry the time they were written (a default of the current time, or the
  // server's own bookkeeping), which differs between any two runs.
  // The server's own records of routines and events are compared above
  // through information_schema; InnoDB writes its statistics tables on its own
  // time.
  const std::set<std::string> notCounted = {"mysql.proc", "mysql.event", "mysql.innodb_table_stats",
                                            "mysql.innodb_index_stats"};
  std::set<std::string> countOnly = {"mysql.global_priv", "mysql.general_log", "mysql.slow_log", "mysql.gtid_slave_pos",
                                     "mysql.transaction_registry"};
  for (const auto& r :
       rows(connection,
            "SELECT DISTINCT CONCAT(TABLE_SCHEMA, '.', TABLE_NAME) FROM "
            "information_schema.COLUMNS WHERE TABLE_SCHEMA" +
                schemaFilter + " AND (COLUMN_DEFAULT LIKE 'current_timestamp%' OR EXTRA LIKE '%on update%')"))
    countOnly.insert(r[0]);
  for (const auto& r : rows(connection,
                            "SELECT TABLE_SCHEMA, TABLE_NAME FROM information_schema.TABLES WHERE "
                            "TABLE_TYPE = 'BASE TABLE' AND TABLE_SCHEMA" +
                                schemaFilter)) {
    const std::string name = r[0] + "." + r[1];
    if (notCounted.count(name)) continue;
    auto quoted = [](std::string identifier) {
      for (std::size_t at = identifier.find('`'); at != std::string::npos; at = identifier.find('`', at + 2))
        identifier.insert(at, 1, '`');
      return "`" + identifier + "`";
    };
    const std::string table = quoted(r[0]) + "." + quoted(r[1]);
    try {
      shot["rows " + name] = rows(connection, "SELECT COUNT(*) FROM " + table).at(0).at(0);
      if (!countOnly.count(name)) shot["checksum " + name] = rows(connection, "CHECKSUM TABLE " + table).at(0).at(1);
    } catch (const db::Error& error) {
      shot["rows " + name] = "error " + std::to_string(error.number());
    }
  }
  return shot;
}

// Where two values part, with a little of each around it.
std::string whereTheyPart(const std::string& client, const std::string& runner) {
  std::size_t at = 0;
  while (at < client.size() && at < runner.size() && client[at] == runner[at]) ++at;
  const std::size_t from = at < 40 ? 0 : at - 40;
  return "client \"..." + client.substr(from, 100) + "\" / runner \"..." + runner.substr(from, 100) + "\"";
}

// Each key that only one side has or that the two sides hold differently;
// `details` receives where the values of a differing key part.
std::set<std::string> differences(const Snapshot& client, const Snapshot& runner,
                                  std::map<std::string, std::string>* details = nullptr) {
  std::set<std::string> out;
  for (const auto& [key, value] : client) {
    const auto other = runner.find(key);
    if (other == runner.end()) {
      out.insert(key + " only after the client");
    } else if (other->second != value) {
      out.insert(key + " differs");
      if (details) (*details)[key + " differs"] = whereTheyPart(value, other->second);
    }
  }
  for (const auto& [key, value] : runner)
    if (!client.count(key)) out.insert(key + " only after the runner");
  return out;
}

// The scratch schema every file starts in, fresh for each file.
const std::string kScratch = "difftest";

bool aboutScratch(const std::string& difference) {
  return difference.find(" " + kScratch + ".") != std::string::npos ||
         difference.rfind("schema " + kScratch + " ", 0) == 0;
}

void resetScratch(const PrivateServer& server) {
  db::Connection connection(server.settings());
  connection.open();
  connection.execute("DROP DATABASE IF EXISTS " + kScratch);
  connection.execute("CREATE DATABASE " + kScratch);
}

void runWithClient(const PrivateServer& server, const fs::path& file) {
  std::ofstream(server.log(), std::ios::app) << "==== " << file.string() << "\n";
  // `source ./main/x.sql` in the test files names a file from the folder above the file's own.
  const int rc = runProgram({"mariadb", "--defaults-file=" + server.clientOptions().string(), "--force", kScratch},
                            file.parent_path().parent_path(), file, server.log());
  if (rc == 127) throw std::runtime_error("the mariadb client is not installed (Debian package mariadb-client)");
}

std::size_t runWithRunner(const PrivateServer& server, const fs::path& file) {
  db::Connection connection(server.settings(kScratch));
  connection.open();
  db::ScriptRunner runner(connection, nullptr);
  runner.loadFromFile(file);
  std::size_t errors = 0;
  runner.onError = [&](const db::Statement&, const db::Error&) {
    ++errors;
    return db::ErrorAction::Continue;
  };
  runner.execute();
  return errors;
}

std::string joined(const std::set<std::string>& lines, const std::map<std::string, std::string>& details = {}) {
  std::string out;
  for (const std::string& line : lines) {
    out += "\n  " + line;
    if (const auto detail = details.find(line); detail != details.end()) out += ": " + detail->second;
  }
  return out.empty() ? " (none)" : out;
}

TEST(ScriptDifferential, RunnerLeavesWhatTheClientLeavesOnMariaDBsOwnFiles) {
  const auto files = packagedSqlFiles();
  ASSERT_FALSE(files.empty()) << "no SQL files from the packages mariadb-server and mariadb-test-data; install them "
                                 "(scripts/packages.txt)";
  PrivateServer clientSide("client");
  PrivateServer runnerSide("runner");

  std::set<std::string> before = differences(snapshot(clientSide), snapshot(runnerSide));
  ASSERT_TRUE(before.empty()) << "the two fresh servers differ:" << joined(before);
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    SCOPED_TRACE(file.string());
    resetScratch(clientSide);
    resetScratch(runnerSide);
    runWithClient(clientSide, file);
    runWithRunner(runnerSide, file);
    std::map<std::string, std::string> details;
    const std::set<std::string> now = differences(snapshot(clientSide), snapshot(runnerSide), &details);

    std::set<std::string> appeared;
    for (const std::string& d : now)
      if (!before.count(d)) appeared.insert(d);
    for (const std::string& d : before)
      if (!now.count(d) && !aboutScratch(d)) appeared.insert(d + " (no longer)");
    std::set<std::string> expected;
    for (const ExpectedDifference& e : kExpected)
      if (name == e.file) expected.insert(e.difference);
    EXPECT_EQ(appeared, expected) << name << " leaves these differences:" << joined(appeared, details)
                                  << "\nexpected:" << joined(expected);
    before = now;
  }
}

}  // namespace

namespace {

// Small scripts of the shapes the packaged files do not hold, each run through
// the client on one server and through the runner on the other.
struct ClientShapedScript {
  const char* name;
  std::vector<std::string> lines;
  const char* lineEnd;
};

const ClientShapedScript kClientShapedScripts[] = {
    // Saved on Windows: CR LF line ends everywhere, inside a string literal, a
    // routine body and a trigger too. The client drops the CR before each line
    // end; the runner must store the very same bytes.
    {"crlf",
     {"CREATE TABLE linhas (id INT PRIMARY KEY, texto TEXT);", "INSERT INTO linhas VALUES (1, 'linha1", "linha2');",
      "DELIMITER $$", "CREATE PROCEDURE duas_linhas()", "BEGIN", "  SELECT 'a", "b' AS texto;", "END$$",
      "CREATE TRIGGER linhas_antes BEFORE INSERT ON linhas FOR EACH ROW BEGIN", "  SET NEW.texto = CONCAT(NEW.texto, '",
      "fim');", "END$$", "DELIMITER ;", "INSERT INTO linhas VALUES (2, 'x');",
      "INSERT INTO linhas VALUES (3, 'cr solto\rfica');"},
     "\r\n"},
    // A client command ended by a delimiter of several characters, the line going on after it.
    {"command-then-statement",
     {"DELIMITER $$", "use difftest$$CREATE TABLE depois_do_use (a INT)$$", "use difftest$$ INSERT INTO depois_do_use "
      "VALUES (1)$$", "DELIMITER //", "use difftest//INSERT INTO depois_do_use VALUES (2)//", "DELIMITER ;",
      "use difftest;INSERT INTO depois_do_use VALUES (3);"},
     "\n"},
};

TEST(ScriptDifferential, ClientShapedScriptsLeaveWhatTheClientLeaves) {
  const fs::path folder = fs::path(UPDATER_DIFFERENTIAL_STATE) / "client-shaped" / "sql";
  fs::create_directories(folder);
  PrivateServer clientSide("client-shaped-client");
  PrivateServer runnerSide("client-shaped-runner");
  for (const ClientShapedScript& script : kClientShapedScripts) {
    SCOPED_TRACE(script.name);
    const fs::path file = folder / (std::string(script.name) + ".sql");
    {
      std::ofstream out(file, std::ios::binary);
      for (const std::string& line : script.lines) out << line << script.lineEnd;
    }
    resetScratch(clientSide);
    resetScratch(runnerSide);
    runWithClient(clientSide, file);
    EXPECT_EQ(runWithRunner(runnerSide, file), 0u);
    std::map<std::string, std::string> details;
    const std::set<std::string> found = differences(snapshot(clientSide), snapshot(runnerSide), &details);
    EXPECT_TRUE(found.empty()) << joined(found, details);
  }

  // What the runner stored, byte for byte: 'linha1\nlinha2', then the trigger's
  // '\nfim' after 'x' and after a lone CR that ends no line; the three rows after `use`.
  db::Connection connection(runnerSide.settings(kScratch));
  connection.open();
  db::Query rows(connection);
  rows.setSql("SELECT GROUP_CONCAT(a ORDER BY a) AS v FROM depois_do_use");
  rows.open();
  EXPECT_EQ(rows.fieldByName("v").asString(), "1,2,3");
  resetScratch(runnerSide);
  runWithRunner(runnerSide, folder / "crlf.sql");
  rows.setSql("SELECT GROUP_CONCAT(HEX(texto) ORDER BY id SEPARATOR ',') AS v FROM linhas");
  rows.open();
  EXPECT_EQ(rows.fieldByName("v").asString(),
            "6C696E6861310A6C696E686132,780A66696D,637220736F6C746F0D666963610A66696D");
}

}  // namespace
