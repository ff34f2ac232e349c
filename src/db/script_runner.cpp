#include "db/script_runner.h"

#include "db/script_file.h"

namespace db {

ScriptRunner::ScriptRunner(Connection& connection, sysutil::ProcessMessages processMessages)
    : connection_(connection), processMessages_(std::move(processMessages)) {}

void ScriptRunner::setSql(std::string utf8Text) {
  sql_ = std::move(utf8Text);
  statements_ = splitStatements(sql_);  // views into sql_, which stays put until the next setSql
}

void ScriptRunner::loadFromFile(const std::filesystem::path& file) { setSql(readScriptFile(file)); }

void ScriptRunner::execute() {
  connection_.handle();  // throws when closed: nothing is sent then
  breakRequested_ = false;
  // The client reads each statement with the backslash mode the server
  // reported after the one before (a script may SET sql_mode); so does this.
  StatementSplitter splitter(sql_);
  Statement statement;
  for (;;) {
    splitter.setBackslashEscapes(connection_.backslashEscapes());
    if (!splitter.next(statement)) break;
    bool skip = false;
    if (beforeExecute) beforeExecute(statement, skip);
    if (breakRequested_) break;
    if (!skip) {
      bool failed = false;
      try {
        if (statement.kind == StatementKind::ClientCommand) throw Error(0, std::string(statement.problem));
        connection_.execute(statement.text);
      } catch (const Error& error) {
        if (!onError) throw;
        failed = true;
        if (onError(statement, error) == ErrorAction::Break) breakRequested_ = true;
      }
      if (!failed && afterExecute) afterExecute(statement);
    }
    if (processMessages_) processMessages_();
    if (breakRequested_) break;
  }
  breakRequested_ = false;
}

}  // namespace db
