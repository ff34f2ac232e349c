#include "db/script_runner.h"

#include "sysutil/text_file.h"

namespace db {

ScriptRunner::ScriptRunner(Connection& connection, sysutil::ProcessMessages processMessages)
    : connection_(connection), processMessages_(std::move(processMessages)) {}

void ScriptRunner::setSql(std::string utf8Text) {
  sql_ = std::move(utf8Text);
  statements_ = splitStatements(sql_);  // views into sql_, which stays put until the next setSql
}

void ScriptRunner::loadFromFile(const std::filesystem::path& file) { setSql(sysutil::readText(file)); }

void ScriptRunner::execute() {
  connection_.handle();  // throws when closed: nothing is sent then
  breakRequested_ = false;
  for (const Statement& statement : statements_) {
    bool skip = false;
    if (beforeExecute) beforeExecute(statement, skip);
    if (breakRequested_) break;
    if (!skip) {
      bool failed = false;
      try {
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
