// Cuts a SQL script into the statements that are sent to the server one by
// one, by the rules of the `mariadb` command-line client, with which the
// scripts are written and tried: `;` between statements, comments, DELIMITER
// lines and `\d`, the terminators `\g` and `\G`, and the client's own line
// commands. On top of the client's rules, routine and trigger bodies written
// without DELIMITER are kept whole.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

enum class StatementKind {
  Sql,            // text for the server
  ClientCommand,  // a command of the client that this runner cannot carry out, or a faulty one; `problem` says why
};

struct Statement {
  // Part of the script, without the delimiter and the comments around it.
  // Two kinds are texts of their own: a statement from which a client command
  // was taken out in its middle (the parts before and after the command), and
  // the USE that `\u db` stands for.
  std::string_view text;
  std::size_t offset = 0;  // byte position in the script where `text` starts
  std::size_t line = 1;    // line (from 1) on which `text` starts
  StatementKind kind = StatementKind::Sql;
  std::string_view problem;  // for ClientCommand: why it is not run
};

// The statements of a whole script. Moving keeps the joined texts where they
// are; a copy would leave the statements pointing into the original.
struct SplitScript {
  std::vector<Statement> statements;
  std::deque<std::string> joinedTexts;  // the texts of statements with a client command taken out

  std::size_t size() const { return statements.size(); }
  bool empty() const { return statements.empty(); }
  const Statement& operator[](std::size_t i) const { return statements[i]; }
  auto begin() const { return statements.begin(); }
  auto end() const { return statements.end(); }
};

// Reads a script one statement at a time. Quotes follow the server's mode:
// backslash escapes on by default; the runner turns them off when the server
// says NO_BACKSLASH_ESCAPES is set, as the client does after every statement.
// Never fails: unterminated quotes or comments end at the end of the script.
// `/*! ... */` and `/*M! ... */` are SQL for the server and stay in the text.
class StatementSplitter {
 public:
  explicit StatementSplitter(std::string_view script);
  ~StatementSplitter();
  StatementSplitter(StatementSplitter&&) noexcept;
  StatementSplitter& operator=(StatementSplitter&&) noexcept;

  void setBackslashEscapes(bool on);
  // The next statement, or false at the end of the script. The texts stay
  // valid as long as the script and this splitter.
  bool next(Statement& statement);

 private:
  friend SplitScript splitStatements(std::string_view script);
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// All statements of a script with the server's default mode.
SplitScript splitStatements(std::string_view script);

}  // namespace db
