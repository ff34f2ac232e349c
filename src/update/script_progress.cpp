#include "update/script_progress.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "db/error.h"
#include "sysutil/text_helpers.h"
#include "update/script_texts.h"

namespace update {
namespace {

namespace texts = script_texts;

// The statement's first word, upper case ("INSERT", "LOCK", ...).
std::string firstWord(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  std::size_t end = start;
  while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
  return sysutil::upperAscii(text.substr(start, end - start));
}

// Statements that change rows and never commit by themselves: they can share
// a transaction with the progress row. (A table that takes no part in
// transactions, MyISAM say, keeps its change all the same.)
bool changesRows(const db::Statement& statement) {
  if (statement.kind != db::StatementKind::Sql) return false;
  const std::string word = firstWord(statement.text);
  return word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE";
}

// "BEGIN" or "BEGIN WORK" alone starts a transaction; "BEGIN NOT ATOMIC ..." is a block.
bool beginsTransaction(std::string_view text) {
  std::string words;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!words.empty() && words.back() != ' ') words += ' ';
    } else {
      words += sysutil::upperAscii(c);
    }
  }
  if (!words.empty() && words.back() == ' ') words.pop_back();
  return words == "BEGIN" || words == "BEGIN WORK" || words.rfind("START TRANSACTION", 0) == 0;
}

}  // namespace

// LOCK TABLES holds until UNLOCK TABLES or the start of a transaction releases it.
void ScriptProgress::followTableLocks(std::string_view text) {
  const std::string word = firstWord(text);
  if (word == "LOCK") {
    tablesLocked_ = true;
  } else if (word == "UNLOCK" || beginsTransaction(text)) {
    tablesLocked_ = false;
  }
}

ScriptProgress::ScriptProgress(const sysutil::Files& files, db::Connection& connection)
    : connection_(connection), file_(files), table_(connection) {}

void ScriptProgress::prepare() {
  static_cast<void>(table_.prepare());
  tablesLocked_ = false;
}

std::size_t ScriptProgress::completedBefore(int number, const std::string& digest) {
  // The file follows the table and may lag behind it by the statement a kill cut off;
  // where the table cannot be used the file alone has it.
  return std::max(file_.completedBefore(number, digest), table_.completed(number, digest));
}

void ScriptProgress::beforeStatement(const db::Statement& statement) {
  ownTransaction_ = false;
  problem_.clear();
  // A script that manages its transactions (one open, or autocommit off) keeps
  // them: the progress row then goes into its transaction.
  if (!table_.ready() || tablesLocked_ || !changesRows(statement) || !connection_.isOpen() ||
      !connection_.autocommit() || connection_.inTransaction()) {
    return;
  }
  try {
    connection_.execute("START TRANSACTION");
    ownTransaction_ = true;
  } catch (const db::Error&) {
    // the statement runs on its own, as it would have without the table
  }
}

bool ScriptProgress::statementEnded(const db::Statement& statement, int number, const std::string& digest,
                                    std::size_t completed) {
  if (statement.kind == db::StatementKind::Sql) followTableLocks(statement.text);

  const bool own = ownTransaction_;
  ownTransaction_ = false;
  bool inTable = false;
  if (table_.ready() && connection_.isOpen()) {
    try {
      table_.write(number, digest, completed);
      inTable = true;
    } catch (const db::Error& error) {
      // under LOCK TABLES, in a read-only transaction: the file alone keeps it
      problem_ = error.what();
    }
  }
  // Found gone now or before: whatever the statement did in a transaction went with it.
  if (!connection_.isOpen()) {
    problem_ = texts::kConnectionLost;
    return false;
  }
  // The server ended the statement's transaction itself (a deadlock rolls it back whole).
  if (own && !inTable && !connection_.inTransaction()) return false;
  if (own && connection_.inTransaction()) {
    try {
      connection_.execute("COMMIT");
    } catch (const db::Error& error) {
      problem_ = error.what();
      return false;
    }
  }
  // Inside the script's own transaction the row waits for its COMMIT, and so does the file.
  if (!inTable || !connection_.inTransaction()) static_cast<void>(file_.record(number, digest, completed));
  problem_.clear();
  return true;
}

void ScriptProgress::drop() {
  file_.drop();
  table_.drop();
}

}  // namespace update
