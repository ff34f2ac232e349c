#include "db/connection.h"

#include <mysql.h>
#include <errmsg.h>

#include <vector>

#include "db/nonblocking_call.h"

namespace db {

Connection::~Connection() { close(); }

void Connection::open() {
  close();
  MYSQL* mysql = mysql_init(nullptr);
  if (!mysql) throw ConnectionError(CR_OUT_OF_MEMORY, "MySQL client ran out of memory");

  const unsigned timeout = static_cast<unsigned>(settings_.connectTimeout.count());
  mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // Scripts never load client files; keep the server from asking for them.
  const unsigned localInfile = 0;
  mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &localInfile);
  // Statements are sent through the non-blocking calls, so the window repaints while the server works.
  mysql_options(mysql, MYSQL_OPT_NONBLOCK, nullptr);

  const char* database = settings_.database.empty() ? nullptr : settings_.database.c_str();
  if (!mysql_real_connect(mysql, settings_.server.c_str(), settings_.account.c_str(), settings_.password.c_str(),
                          database, settings_.port, nullptr, CLIENT_MULTI_RESULTS)) {
    ConnectionError error(mysql_errno(mysql), mysql_error(mysql));
    mysql_close(mysql);
    throw error;
  }
  mysql_ = mysql;
}

void Connection::close() {
  if (mysql_) {
    mysql_close(mysql_);
    mysql_ = nullptr;
  }
}

MYSQL* Connection::handle() {
  if (!mysql_) throw Error(0, "Not connected to the database server");
  return mysql_;
}

Error Connection::lastError() {
  if (!mysql_) return Error(0, "Not connected to the database server");
  Error error(mysql_errno(mysql_), mysql_error(mysql_));
  if (error.number() == CR_SERVER_GONE_ERROR || error.number() == CR_SERVER_LOST) close();
  return error;
}

std::uint64_t Connection::execute(std::string_view sql) {
  MYSQL* mysql = handle();
  if (realQuery(mysql, serverWait_, sql.data(), sql.size()) != 0) throw lastError();
  std::uint64_t affected = 0;
  // A statement may answer with several results (CALL, or a routine's own
  // SELECTs); all of them must be read before the next statement is sent.
  for (;;) {
    if (MYSQL_RES* result = storeResult(mysql, serverWait_)) {
      mysql_free_result(result);
    } else if (mysql_field_count(mysql) != 0) {
      throw lastError();
    } else {
      affected += mysql_affected_rows(mysql);
    }
    const int more = nextResult(mysql, serverWait_);
    if (more < 0) break;
    if (more > 0) throw lastError();
  }
  return affected;
}

bool Connection::backslashEscapes() const {
  return mysql_ == nullptr || (mysql_->server_status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) == 0;
}

bool Connection::inTransaction() const {
  return mysql_ != nullptr && (mysql_->server_status & SERVER_STATUS_IN_TRANS) != 0;
}

bool Connection::autocommit() const {
  return mysql_ != nullptr && (mysql_->server_status & SERVER_STATUS_AUTOCOMMIT) != 0;
}

std::string Connection::quote(std::string_view text) {
  MYSQL* mysql = handle();
  std::vector<char> buffer(text.size() * 2 + 1);
  const unsigned long length = mysql_real_escape_string(mysql, buffer.data(), text.data(), text.size());
  std::string quoted;
  quoted.reserve(length + 2);
  quoted += '\'';
  quoted.append(buffer.data(), length);
  quoted += '\'';
  return quoted;
}

void setServerAddress(ConnectionSettings& settings, const std::string& address) {
  const auto colon = address.rfind(':');
  const bool hasPort = colon != std::string::npos && colon + 1 < address.size() && address.find(':') == colon &&
                       address.size() - colon - 1 <= 5 &&
                       address.find_first_not_of("0123456789", colon + 1) == std::string::npos;
  if (!hasPort) {
    settings.server = address;
    return;
  }
  settings.server = address.substr(0, colon);
  settings.port = static_cast<unsigned>(std::stoul(address.substr(colon + 1)));
}

}  // namespace db
