#include "db/script_runner.h"

#include "db/script_file.h"

namespace db {

ScriptRunner::ScriptRunner(Connection& connection, sysutil::ProcessMessages processMessages)
    : connection_(connection), processMessages_(std::move(processMessages)) {}

namespace {

// The mariadb client reads a script line by line and drops the CR before each
// line end: a script written on Windows stores the same text as one written
// elsewhere, in string literals and routine bodies too.
void dropCarriageReturnsBeforeLineEnds(std::string& text) {
  std::size_t at = text.find("\r\n");
  if (at == std::string::npos) return;
  std::size_t kept = at;
  for (std::size_t read = at; read < text.size(); ++read) {
    if (text[read] == '\r' && read + 1 < text.size() && text[read + 1] == '\n') continue;
    text[kept++] = text[read];
  }
  text.resize(kept);
}

}  // namespace

void ScriptRunner::setSql(std::string utf8Text) {
  sql_ = std::move(utf8Text);
  dropCarriageReturnsBeforeLineEnds(sql_);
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
