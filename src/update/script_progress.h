// How far a series of numbered scripts got, so that a run cut off inside a
// script (the program killed, the machine down) does not run the script again
// from its first statement: the next run goes on after the last statement that
// completed. A script is known by its number and the SHA-256 of its text, so a
// script that changed since runs whole. Two records keep it, and both go once
// the series has run to its end:
// - a table of the local database (script_progress_table.h). A statement that
//   changes rows (INSERT, UPDATE, DELETE, REPLACE) runs in a transaction of its
//   own together with the table's row, so the change and the word that it
//   completed are committed at once or not at all. A statement that commits by
//   itself (CREATE, ALTER, DROP, ...) cannot share a transaction: its row
//   follows it, and a kill in between runs it again, as the "already applied"
//   rules of the error list expect. Inside a transaction the script opened
//   itself the row waits for the script's COMMIT, and goes with its ROLLBACK.
// - the file "ScriptsEmAndamento.txt" (script_progress_file.h), written once
//   what it says is committed, and alone where the table cannot be used.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "db/connection.h"
#include "db/statement_splitter.h"
#include "sysutil/files.h"
#include "update/script_progress_file.h"
#include "update/script_progress_table.h"

namespace update {

class ScriptProgress {
 public:
  // Reads the record file a cut-off run left.
  ScriptProgress(const sysutil::Files& files, db::Connection& connection);

  // Before a series: the table is made when missing.
  void prepare();

  // Statements of this script that a cut-off run completed (0: none, run it whole).
  std::size_t completedBefore(int number, const std::string& digest);

  // Before a statement of a numbered script is sent to the server.
  void beforeStatement(const db::Statement& statement);
  // The statement ran to its end or to its error, the `completed`-th of script
  // `number`. False when it cannot count as completed: the connection went
  // away (and with it any transaction of the statement), or its transaction
  // was not committed (the server ended it, or the COMMIT failed);
  // `problem()` then says why, and the script must go no further, so that the
  // next run goes on from this statement.
  [[nodiscard]] bool statementEnded(const db::Statement& statement, int number, const std::string& digest,
                                    std::size_t completed);
  const std::string& problem() const { return problem_; }

  // The series ran to its end: nothing is left to go on with.
  void drop();

 private:
  void followTableLocks(std::string_view text);

  db::Connection& connection_;
  ScriptProgressFile file_;
  ScriptProgressTable table_;
  bool ownTransaction_ = false;  // the statement runs in a transaction opened for it
  bool tablesLocked_ = false;    // the script holds LOCK TABLES: a transaction would release them
  std::string problem_;
};

}  // namespace update
