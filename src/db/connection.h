// A connection to a MySQL/MariaDB server over MariaDB Connector/C: the local
// database, the messaging module's database or the release portal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/error.h"
#include "db/server_wait.h"

struct st_mysql;

namespace db {

struct ConnectionSettings {
  std::string server;  // host name or address; "localhost" uses the server's local socket
  std::string account;
  std::string password;
  std::string database;  // may be empty
  unsigned port = 3306;  // the server's default port
  std::chrono::seconds connectTimeout{1};
};

// Sets server and port from "host" or "host:port" (the installation files may
// name a server on a port of its own); a plain host keeps the port as it is.
void setServerAddress(ConnectionSettings& settings, const std::string& address);

class Connection {
 public:
  Connection() = default;
  explicit Connection(ConnectionSettings settings) : settings_(std::move(settings)) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // What the updater does while a statement waits on the server.
  void setServerWait(ServerWait wait) { serverWait_ = std::move(wait); }
  const ServerWait& serverWait() const { return serverWait_; }

  // Takes effect at the next open().
  void setSettings(ConnectionSettings settings) { settings_ = std::move(settings); }
  const ConnectionSettings& settings() const { return settings_; }

  // Connects with utf8mb4. Throws ConnectionError with the server's or the
  // connector's message. Opening an open connection reconnects.
  void open();
  void close();
  // False before open(), after close() and once the server is found gone.
  bool isOpen() const { return mysql_ != nullptr; }

  // Runs one statement; any rows it returns are read and dropped. Returns the
  // number of affected rows. Throws Error with the server's number and text.
  // Like every statement of db/, it waits on the server through serverWait().
  std::uint64_t execute(std::string_view sql);

  // False once the server says the session runs with NO_BACKSLASH_ESCAPES
  // (its status after the last statement); true when not open.
  bool backslashEscapes() const;

  // What the server said of the session after the last statement: a
  // transaction is open; statements commit on their own. False when not open.
  bool inTransaction() const;
  bool autocommit() const;

  // The text as a quoted SQL literal, for the few statements whose values the
  // server cannot take as parameters (e.g. a password in GRANT).
  std::string quote(std::string_view text);

  // For Query and ScriptRunner: the open handle, or throws Error when closed.
  st_mysql* handle();
  // Builds the Error of the last failure on the handle; drops the handle when
  // the server went away, so isOpen() tells the truth afterwards.
  Error lastError();

 private:
  ConnectionSettings settings_;
  ServerWait serverWait_;
  st_mysql* mysql_ = nullptr;
};

}  // namespace db
