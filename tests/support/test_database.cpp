#include "support/test_database.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "db/script_runner.h"

namespace test_support {
namespace {

std::map<std::string, std::string> readKeyValues(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("no connection parameters in " + file.string());
  std::map<std::string, std::string> values;
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

TestServer loadTestServer() {
  const std::filesystem::path state = UPDATER_TEST_DATABASE_STATE;
  if (!std::filesystem::exists(state / "connection.conf"))
    throw std::runtime_error("The private MariaDB server is not running (no " + (state / "connection.conf").string() +
                             "): run the test through ctest, which starts the fixture `mariadb`");
  return readTestServer(state);
}

db::ConnectionSettings settingsFor(const std::string& account, const std::string& password,
                                   const std::string& database) {
  const TestServer& server = testServer();
  db::ConnectionSettings settings;
  settings.server = server.host;
  settings.port = server.port;
  settings.account = account;
  settings.password = password;
  settings.database = database;
  settings.connectTimeout = std::chrono::seconds(5);
  return settings;
}

}  // namespace

TestServer readTestServer(const std::filesystem::path& stateFolder) {
  auto values = readKeyValues(stateFolder / "connection.conf");
  TestServer server;
  server.host = values["host"];
  server.port = static_cast<unsigned>(std::stoul(values.at("port")));
  server.socket = values["socket"];
  server.rootPassword = values["root_password"];
  server.triggerAccount = values["trigger_account"];
  server.triggerPassword = values["trigger_password"];
  server.restrictedAccount = values["restricted_account"];
  server.restrictedPassword = values["restricted_password"];
  return server;
}

const TestServer& testServer() {
  static const TestServer server = loadTestServer();
  return server;
}

db::ConnectionSettings rootSettings(const std::string& database) {
  return settingsFor("root", testServer().rootPassword, database);
}

db::ConnectionSettings triggerAccountSettings(const std::string& database) {
  return settingsFor(testServer().triggerAccount, testServer().triggerPassword, database);
}

db::ConnectionSettings restrictedAccountSettings(const std::string& database) {
  return settingsFor(testServer().restrictedAccount, testServer().restrictedPassword, database);
}

void reloadFixedSchemas() {
  // The suite's empty databases, then the fixture's rows.
  std::ostringstream text;
  for (const char* file : {UPDATER_TEST_DATABASE_SCHEMA, UPDATER_TEST_DATABASE_FIXTURE}) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("Cannot read ") + file);
    text << in.rdbuf() << '\n';
  }

  db::Connection connection(rootSettings());
  connection.open();
  db::ScriptRunner runner(connection, nullptr);
  runner.setSql(text.str());
  runner.execute();
}

ScratchSchema::ScratchSchema() {
  static unsigned counter = 0;
  name_ = "scratch_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
  db::Connection connection(rootSettings());
  connection.open();
  connection.execute("CREATE DATABASE `" + name_ + "` CHARACTER SET utf8mb4");
}

ScratchSchema::~ScratchSchema() {
  try {
    db::Connection connection(rootSettings());
    connection.open();
    connection.execute("DROP DATABASE IF EXISTS `" + name_ + "`");
  } catch (const std::exception&) {
    // A schema left behind goes with the server's data folder at the end of the run.
  }
}

}  // namespace test_support
