// Failures of the database layer. The message is the server's or the
// connector's text exactly as given, because the updater matches phrases in it
// ("TRIGGER command denied to user", "Duplicate column", ...).
#pragma once

#include <stdexcept>
#include <string>

namespace db {

class Error : public std::runtime_error {
 public:
  // `number` is the server's error number (e.g. 1142), or the connector's
  // client error number (2002, 2003, ...), or 0 for failures of this layer.
  Error(unsigned number, const std::string& message) : std::runtime_error(message), number_(number) {}

  unsigned number() const { return number_; }

  // The server's "Unknown column" (1054) or "Table ... doesn't exist" (1146):
  // the statement named something this database does not have. Every other
  // failure (a lost connection, a refused privilege, ...) says nothing about that.
  bool namesSomethingAbsent() const { return number_ == 1054 || number_ == 1146; }

 private:
  unsigned number_;
};

// Opening a connection failed: server down, refused, unknown host, bad account.
class ConnectionError : public Error {
 public:
  using Error::Error;
};

}  // namespace db
