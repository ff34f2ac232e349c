// Runs a SQL script on a connection statement by statement, with events
// before and after each statement and on each error; used for the numbered
// update scripts, the triggers file, the portal's extra SQL and the
// trigger-privilege test.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/error.h"
#include "db/statement_splitter.h"
#include "sysutil/message_pump.h"

namespace db {

enum class ErrorAction { Continue, Break };

class ScriptRunner {
 public:
  // `processMessages` runs after every statement so the window stays alive.
  ScriptRunner(Connection& connection, sysutil::ProcessMessages processMessages);

  // CR LF line ends are read as LF, as the mariadb client reads them.
  void setSql(std::string utf8Text);
  // The file's text: UTF-8 when it is valid UTF-8, else Windows-1252.
  // Throws std::system_error when the file cannot be read.
  void loadFromFile(const std::filesystem::path& file);
  void clear() { setSql(std::string()); }
  const std::string& sql() const { return sql_; }
  // The statements as read with the server's default mode; execute() reads the
  // text again as it runs, following the session's backslash mode.
  const std::vector<Statement>& statements() const { return statements_.statements; }
  // What the progress bar counts.
  std::size_t statementCount() const { return statements_.size(); }

  // Before a statement is sent: set `skip` to leave it out, or call
  // breakExecution() to stop before it.
  std::function<void(const Statement& statement, bool& skip)> beforeExecute;
  // After a statement ran without error.
  std::function<void(const Statement& statement)> afterExecute;
  // A statement failed, or the script holds a command of the mariadb client
  // that is not carried out here (source, connect, a DELIMITER without a
  // delimiter): the entry's text is the command and the error (number 0) says
  // why. Without a handler the error leaves execute().
  std::function<ErrorAction(const Statement& statement, const Error& error)> onError;

  // Runs the statements in order until the end or a break. Throws Error when
  // the connection is not open, and the errors onError does not take. The
  // events must not replace the SQL while it runs.
  void execute();
  // Stops the running execute() once the event that calls it returns.
  void breakExecution() { breakRequested_ = true; }

 private:
  Connection& connection_;
  sysutil::ProcessMessages processMessages_;
  std::string sql_;
  SplitScript statements_;
  bool breakRequested_ = false;
};

}  // namespace db
