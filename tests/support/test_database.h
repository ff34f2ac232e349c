// The private MariaDB server of the test run (CTest fixture `mariadb`): its
// connection parameters, its three accounts, a reload of the fixed schemas
// (quelix, doveriroverazi, duzivazurezeduziv) and throw-away scratch schemas.
#pragma once

#include <filesystem>
#include <string>

#include "db/connection.h"

namespace test_support {

struct TestServer {
  std::string host;  // always a loopback address
  unsigned port = 0;
  std::string socket;
  std::string rootPassword;
  std::string triggerAccount;  // may create triggers on quelix
  std::string triggerPassword;
  std::string restrictedAccount;  // may change quelix tables but not create triggers
  std::string restrictedPassword;
};

// Read from the file the fixture's start script wrote. Throws
// std::runtime_error when the server was not started for this run.
const TestServer& testServer();

// The parameters a server's start script wrote into its state folder
// ("connection.conf"). Throws std::runtime_error when that file is missing.
TestServer readTestServer(const std::filesystem::path& stateFolder);

db::ConnectionSettings rootSettings(const std::string& database = "");
db::ConnectionSettings triggerAccountSettings(const std::string& database = "quelix");
db::ConnectionSettings restrictedAccountSettings(const std::string& database = "quelix");

// Drops and recreates the fixed schemas (scripts/sandbox/schema.sql, then
// the rows of fixture.sql). Tests that use
// them take the CTest resource lock `fixed_schemas`.
void reloadFixedSchemas();

// A schema with a name of its own, dropped again when the object goes.
class ScratchSchema {
 public:
  ScratchSchema();
  ~ScratchSchema();
  ScratchSchema(const ScratchSchema&) = delete;
  ScratchSchema& operator=(const ScratchSchema&) = delete;

  const std::string& name() const { return name_; }
  // Root on this schema.
  db::ConnectionSettings settings() const { return rootSettings(name_); }

 private:
  std::string name_;
};

}  // namespace test_support
