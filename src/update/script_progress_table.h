// The progress of the numbered scripts kept in the local database, in a table
// of the updater's own, so that a statement that changes data and the row that
// says it completed are committed in one transaction: a run killed at any
// instant leaves both or neither. The table is made when a series begins and
// dropped once the series has run to its end.
#pragma once

#include <cstddef>
#include <string>

#include "db/connection.h"

namespace update {

// "atualizador_scripts_andamento", in the database the installation names.
inline constexpr const char* kScriptProgressTable = "atualizador_scripts_andamento";

class ScriptProgressTable {
 public:
  explicit ScriptProgressTable(db::Connection& connection) : connection_(connection) {}

  // Makes the table when it is missing. False when it cannot be used (the
  // installation names no database, the account may not create it): the
  // progress is then kept in the record file alone.
  [[nodiscard]] bool prepare();
  bool ready() const { return ready_; }

  // Statements of this script that are recorded as completed (0: none).
  std::size_t completed(int number, const std::string& digest);
  // Writes the row inside whatever transaction is open. Throws db::Error.
  void write(int number, const std::string& digest, std::size_t completed);
  // The series ran to its end. A transaction the script left open is not
  // ended here (dropping a table would commit it): the table then waits for
  // the next series' end.
  void drop();

 private:
  std::string table() const;

  db::Connection& connection_;
  std::string database_;
  bool ready_ = false;
};

}  // namespace update
