// Reads a script byte by byte as the mariadb client does: quotes, comments,
// the delimiter and the client's commands, the block tracker telling which
// `;` end a statement. The work behind StatementSplitter.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "db/statement_splitter.h"
#include "db/splitter/block_tracker.h"
#include "db/splitter/client_commands.h"
#include "db/splitter/script_bytes.h"

namespace db::splitter {

class Scanner {
 public:
  explicit Scanner(std::string_view script);

  void setBackslashEscapes(bool on) { backslashEscapes_ = on; }

  // The next statement or command entry, or false at the end of the script.
  bool next(Statement& statement);

  // Every statement at once, straight into `out`.
  void splitAll(std::vector<Statement>& out);

  std::deque<std::string> takeJoinedTexts() { return std::move(joined_); }

  // Most scripts end nearly every statement with `;`: their count in the
  // script's first 256 KiB, scaled to the whole and an eighth added, saves
  // growing the list many times over without a pass over all of a large
  // script; bounded so that a script of semicolons cannot ask for much more
  // than its own size.
  std::size_t expectedStatements() const;

 private:
  void scan();
  void skipBlanks();
  bool atStatementStart() const { return start_ == npos && !pieced_; }
  bool delimiterAt(std::size_t at) const {
    return delimiter_.size() == 1 || s_.compare(at, delimiter_.size(), delimiter_) == 0;
  }
  void markSignificant(std::size_t from, std::size_t to) {
    if (start_ == npos) start_ = from;
    end_ = to;
  }
  void opaque(std::size_t after);
  bool onlyBlanksBeforeOnLine(std::size_t at) const;
  [[gnu::always_inline]] inline void word();
  bool clientCommandAt(Keyword keyword, std::size_t e);
  void delimiterCommand(std::size_t commandStart, const DelimiterLine& line);
  void namedCommandLine(ClientCommand command, std::size_t afterWord);
  void backslash(CommandShape found);
  void markStopBytes();
  std::size_t nextStopByte(const char* p, std::size_t from, std::size_t n) const;
  void setAsidePiece();
  void dropStatement();
  void skipBlockComment();
  std::size_t endOfQuoted(std::size_t open, char quote) const;
  std::size_t endOfBackQuoted(std::size_t open) const;
  std::size_t lineAt(std::size_t offset);
  void addStatement(std::size_t offset, std::string_view text, StatementKind kind, std::string_view problem);
  void addCommandEntry(std::size_t offset, std::string_view text, std::string_view problem);
  void finishStatement();

  std::string_view s_;
  std::size_t pos_ = 0;
  bool done_ = false;
  bool drainAll_ = false;
  std::array<bool, 256> stopByte_{};
  bool backslashEscapes_ = true;
  std::string delimiter_ = ";";
  unsigned char delimiterFirst_ = ';';
  bool customDelimiter_ = false;
  std::size_t start_ = npos;
  std::size_t end_ = 0;
  bool pieced_ = false;
  std::size_t pieceOffset_ = 0;
  std::string pieces_;
  std::size_t linesCountedTo_ = 0;
  std::size_t line_ = 1;
  BlockTracker tracker_;
  std::vector<Statement> ready_;
  std::size_t readyAt_ = 0;
  std::deque<std::string> joined_;
};

}  // namespace db::splitter
