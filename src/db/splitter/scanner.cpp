#include "db/splitter/scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace db::splitter {
namespace {

enum class ByteClass : unsigned char { Other, Space, Word, Dash, Hash, Slash, Quote, BackQuote, Backslash };

constexpr std::array<ByteClass, 256> byteClasses() {
  std::array<ByteClass, 256> classes{};
  for (unsigned c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    classes[c] = isSpaceByte(byte) ? ByteClass::Space : isWordByte(byte) ? ByteClass::Word : ByteClass::Other;
  }
  classes['-'] = ByteClass::Dash;
  classes['#'] = ByteClass::Hash;
  classes['/'] = ByteClass::Slash;
  classes['\''] = ByteClass::Quote;
  classes['"'] = ByteClass::Quote;
  classes['`'] = ByteClass::BackQuote;
  classes['\\'] = ByteClass::Backslash;
  return classes;
}

constexpr auto kByteClass = byteClasses();

// How many bytes of [from, to) are `c`, eight at a time: a byte of `x` is zero
// exactly when adding 0x7F to its low seven bits and or-ing in `x` leaves its
// top bit clear.
std::size_t countByte(const char* from, const char* to, char c) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(c);
  std::size_t count = 0;
  for (; to - from >= 8; from += 8) {
    std::uint64_t word;
    std::memcpy(&word, from, 8);
    const std::uint64_t x = word ^ pattern;
    const std::uint64_t zeroTops = ~(((x & kLow7) + kLow7) | x | kLow7);
    count += static_cast<std::size_t>(__builtin_popcountll(zeroTops));
  }
  for (; from < to; ++from) count += *from == c;
  return count;
}

// `word` with the top bit set in its lowest byte equal to `c` and in no byte
// below it (bytes above that match may be marked wrongly, which does not
// matter to a search for the first match).
std::uint64_t bytesEqual(std::uint64_t word, char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return (x - kOnes) & ~x & (kOnes * 0x80);
}

// Where the first `a` or `b` in [from, n) is, or `n`; eight bytes at a time.
std::size_t nextOfTwo(const char* p, std::size_t from, std::size_t n, char a, char b) {
  for (; from + 8 <= n; from += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + from, 8);
    const std::uint64_t found = bytesEqual(word, a) | bytesEqual(word, b);
    if (found) return from + static_cast<std::size_t>(__builtin_ctzll(found)) / 8;
  }
  while (from < n && p[from] != a && p[from] != b) ++from;
  return from;
}

}  // namespace

Scanner::Scanner(std::string_view script) : s_(script) { markStopBytes(); }

bool Scanner::next(Statement& statement) {
  while (readyAt_ == ready_.size()) {
    ready_.clear();
    readyAt_ = 0;
    if (done_) return false;
    scan();
  }
  statement = ready_[readyAt_++];
  return true;
}

// Every statement at once, straight into `out`.
void Scanner::splitAll(std::vector<Statement>& out) {
  ready_ = std::move(out);
  ready_.clear();
  drainAll_ = true;
  while (!done_) scan();
  out = std::move(ready_);
}

// Most scripts end nearly every statement with `;`: their count in the
// script's first 256 KiB, scaled to the whole and an eighth added, saves
// growing the list many times over without a pass over all of a large
// script; bounded so that a script of semicolons cannot ask for much more
// than its own size.
std::size_t Scanner::expectedStatements() const {
  constexpr std::size_t kSample = 256 * 1024;
  const std::size_t sample = std::min(s_.size(), kSample);
  const std::size_t semicolons = countByte(s_.data(), s_.data() + sample, ';');
  const std::size_t scaled = sample == s_.size() ? semicolons : semicolons / 8 * 9 * (s_.size() / sample + 1);
  return std::min(scaled + 1, s_.size() / 32 + 16);
}

// Reads until at least one statement or command entry is ready, or to the end.
void Scanner::scan() {
  const std::size_t n = s_.size();
  const char* p = s_.data();
  while (pos_ < n && (drainAll_ || ready_.empty())) {
    if (start_ != npos && (customDelimiter_ || !tracker_.tracking())) {
      // Inside a statement whose words no longer matter only quotes,
      // comments, backslashes and the delimiter do: skip to the next of them.
      std::size_t i = pos_;
      i = nextStopByte(p, i, n);
      if (i != pos_) {
        std::size_t last = i;
        while (last > pos_ && isSpaceByte(static_cast<unsigned char>(p[last - 1]))) --last;
        if (last > pos_) end_ = last;
        pos_ = i;
        if (pos_ >= n) break;
      }
    }
    const auto c = static_cast<unsigned char>(p[pos_]);
    if (c == delimiterFirst_ && delimiterAt(pos_)) {
      if (customDelimiter_ || tracker_.semicolonEndsStatement()) {
        finishStatement();
      } else {
        tracker_.onInnerSemicolon();
        markSignificant(pos_, pos_ + 1);
      }
      pos_ += delimiter_.size();
      continue;
    }
    // Words and the blanks after them make most of a statement: they are
    // told apart before the other classes, and no delimiter starts with a
    // blank, so a run of blanks is skipped whole.
    const ByteClass byteClass = kByteClass[c];
    if (byteClass == ByteClass::Word) {
      word();
      skipBlanks();
      continue;
    }
    if (byteClass == ByteClass::Space) {
      ++pos_;
      skipBlanks();
      continue;
    }
    switch (byteClass) {
      case ByteClass::Space:
      case ByteClass::Word: continue;
      case ByteClass::Dash:
        // `--` and a blank start a comment; before a statement begins, as
        // the client reads it, `--` alone does (`--note`, `-------`).
        if (pos_ + 1 < n && p[pos_ + 1] == '-' &&
            (atStatementStart() || pos_ + 2 >= n || static_cast<unsigned char>(p[pos_ + 2]) <= ' ')) {
          pos_ = endOfLine(s_, pos_);
          continue;
        }
        break;
      case ByteClass::Hash: pos_ = endOfLine(s_, pos_); continue;
      case ByteClass::Slash:
        if (pos_ + 1 < n && p[pos_ + 1] == '*') {
          skipBlockComment();
          continue;
        }
        break;
      case ByteClass::Quote: opaque(endOfQuoted(pos_, static_cast<char>(c))); continue;
      case ByteClass::BackQuote: opaque(endOfBackQuoted(pos_)); continue;
      case ByteClass::Backslash:
        if (pos_ + 1 < n) {
          const CommandShape found = backslashCommand(p[pos_ + 1]);
          if (found.command != ClientCommand::None) {
            backslash(found);
            continue;
          }
        }
        break;
      case ByteClass::Other: break;
    }
    markSignificant(pos_, pos_ + 1);
    if (tracker_.tracking()) tracker_.onPunctuation(static_cast<char>(c), pos_ + 1 < n ? p[pos_ + 1] : '\0');
    ++pos_;
  }
  if (pos_ >= n && (drainAll_ || ready_.empty())) {
    finishStatement();
    done_ = true;
  }
}

void Scanner::skipBlanks() {
  const std::size_t n = s_.size();
  while (pos_ < n && kByteClass[static_cast<unsigned char>(s_[pos_])] == ByteClass::Space) ++pos_;
}

void Scanner::opaque(std::size_t after) {
  markSignificant(pos_, after);
  if (tracker_.tracking()) tracker_.onOpaque();
  pos_ = after;
}

bool Scanner::onlyBlanksBeforeOnLine(std::size_t at) const {
  while (at > 0 && (s_[at - 1] == ' ' || s_[at - 1] == '\t')) --at;
  return at == 0 || s_[at - 1] == '\n' || s_[at - 1] == '\r';
}

[[gnu::always_inline]] inline void Scanner::word() {
  const std::size_t n = s_.size();
  const char* p = s_.data();
  std::size_t e = pos_ + 1;
  if (customDelimiter_) {
    // A delimiter such as $$ may follow a word without a space: END$$
    while (e < n && isWordByte(static_cast<unsigned char>(p[e])) &&
           !(static_cast<unsigned char>(p[e]) == delimiterFirst_ && delimiterAt(e)))
      ++e;
  } else {
    while (e < n && kByteClass[static_cast<unsigned char>(p[e])] == ByteClass::Word) ++e;
  }
  const std::string_view text = s_.substr(pos_, e - pos_);
  if (atStatementStart()) {
    // The first word of a statement: a client command, or what the tracker starts from.
    const Keyword keyword = keywordOf(text, pos_ + kLongestKeyword <= n);
    if (keyword >= Keyword::CmdDelimiter && clientCommandAt(keyword, e)) return;
    markSignificant(pos_, e);
    if (tracker_.tracking() && !customDelimiter_) tracker_.onWord(keyword);
    pos_ = e;
    return;
  }
  markSignificant(pos_, e);
  if (tracker_.tracking() && !customDelimiter_) tracker_.onWord(keywordOf(text, pos_ + kLongestKeyword <= n));
  pos_ = e;
}

// A command word at the start of a statement: true when it was taken as the command.
bool Scanner::clientCommandAt(Keyword keyword, std::size_t e) {
  const std::size_t n = s_.size();
  const char* p = s_.data();
  if (e == n || isSpaceByte(static_cast<unsigned char>(p[e])) || p[e] == ';' ||
      (static_cast<unsigned char>(p[e]) == delimiterFirst_ && delimiterAt(e))) {
    if (keyword == Keyword::CmdDelimiter) {
      delimiterCommand(pos_, readDelimiterWordLine(s_, pos_, e));
      return true;
    }
    const ClientCommand command = onlyBlanksBeforeOnLine(pos_) ? namedCommand(keyword) : ClientCommand::None;
    if (command != ClientCommand::None) {
      namedCommandLine(command, e);
      return true;
    }
  }
  return false;
}

// A new delimiter, or the entry of a DELIMITER that names none; the rest of
// the line is not read.
void Scanner::delimiterCommand(std::size_t commandStart, const DelimiterLine& line) {
  if (line.problem.empty()) {
    delimiter_.assign(line.delimiter);
    delimiterFirst_ = static_cast<unsigned char>(delimiter_[0]);
    customDelimiter_ = delimiter_ != ";";
    markStopBytes();
  } else {
    addCommandEntry(commandStart, line.commandText, line.problem);
  }
  pos_ = line.end;
}

void Scanner::namedCommandLine(ClientCommand command, std::size_t afterWord) {
  const CommandLine line = readNamedCommandLine(s_, pos_, afterWord, delimiter_);
  const std::size_t start = pos_;
  pos_ = line.end;
  switch (command) {
    case ClientCommand::Use:
      if (namesDatabase(line)) {
        addStatement(start, line.text, StatementKind::Sql, {});
      } else {
        addCommandEntry(start, line.text, kUseWithoutDatabase);
      }
      break;
    case ClientCommand::Quit: pos_ = s_.size(); break;
    case ClientCommand::Unsupported: addCommandEntry(start, line.text, kUnsupportedCommand); break;
    default: break;  // go, clear and the output commands have nothing to act on here
  }
}

// A backslash command inside or between statements.
void Scanner::backslash(CommandShape found) {
  const std::size_t start = pos_;
  switch (found.command) {
    case ClientCommand::Go:
      pos_ = start + 2;
      finishStatement();
      return;
    case ClientCommand::Clear:
      pos_ = start + 2;
      dropStatement();
      return;
    case ClientCommand::Quit:
      dropStatement();
      pos_ = s_.size();
      return;
    default: break;
  }
  // The command is taken out of the statement around it, which goes on after it.
  setAsidePiece();
  if (found.command == ClientCommand::Delimiter) {
    delimiterCommand(start, readDelimiterLine(s_, start, start + 2));
    return;
  }
  const CommandLine line = readBackslashCommandLine(s_, start, found);
  pos_ = line.end;
  if (found.command == ClientCommand::Use) {
    const std::string_view database = databaseOfBackslashUse(line);
    if (database.empty()) {
      addCommandEntry(start, line.text, kUseWithoutDatabase);
    } else {
      addStatement(start, joined_.emplace_back("USE " + std::string(database)), StatementKind::Sql, {});
    }
  } else if (found.command == ClientCommand::Unsupported) {
    addCommandEntry(start, line.text, kUnsupportedCommand);
  }
}

// The bytes that can change how the rest of a plain statement is read.
void Scanner::markStopBytes() {
  stopByte_.fill(false);
  for (const unsigned char c : {'\'', '"', '`', '-', '#', '/', '\\'}) stopByte_[c] = true;
  stopByte_[delimiterFirst_] = true;
}

// Where the first byte of [from, n) that stopByte_ marks is, or `n`;
// sixteen bytes at a time where the processor compares them at once.
std::size_t Scanner::nextStopByte(const char* p, std::size_t from, std::size_t n) const {
#if defined(__SSE2__)
  const __m128i delimiter = _mm_set1_epi8(static_cast<char>(delimiterFirst_));
  for (; from + 16 <= n; from += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
    const __m128i quotes = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\'')), _mm_cmpeq_epi8(block, _mm_set1_epi8('"'))),
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('`')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))));
    const __m128i comments =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('-')), _mm_cmpeq_epi8(block, _mm_set1_epi8('#'))),
                     _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('/')), _mm_cmpeq_epi8(block, delimiter)));
    const int found = _mm_movemask_epi8(_mm_or_si128(quotes, comments));
    if (found != 0) return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
  }
#endif
  while (from < n && !stopByte_[static_cast<unsigned char>(p[from])]) ++from;
  return from;
}

void Scanner::setAsidePiece() {
  if (start_ == npos) return;
  if (!pieced_) {
    pieced_ = true;
    pieceOffset_ = start_;
    pieces_.clear();
  } else {
    pieces_ += ' ';
  }
  pieces_.append(s_.data() + start_, end_ - start_);
  start_ = npos;
}

void Scanner::dropStatement() {
  start_ = npos;
  pieced_ = false;
  tracker_.reset();
}

void Scanner::skipBlockComment() {
  const std::size_t n = s_.size();
  const bool executable =
      (pos_ + 2 < n && s_[pos_ + 2] == '!') || (pos_ + 3 < n && s_[pos_ + 2] == 'M' && s_[pos_ + 3] == '!');
  const std::size_t close = pos_ + 2 < n ? s_.find("*/", pos_ + 2) : npos;
  const std::size_t after = close == npos ? n : close + 2;
  if (executable) {
    opaque(after);
  } else {
    pos_ = after;
  }
}

// One past the closing quote. A doubled quote stands for itself; a backslash
// escapes the next byte unless the server runs with NO_BACKSLASH_ESCAPES.
std::size_t Scanner::endOfQuoted(std::size_t open, char quote) const {
  const std::size_t n = s_.size();
  const char* p = s_.data();
  std::size_t i = open + 1;
  if (!backslashEscapes_) {
    while (i < n) {
      const void* q = std::memchr(p + i, quote, n - i);
      if (!q) return n;
      i = static_cast<std::size_t>(static_cast<const char*>(q) - p);
      if (i + 1 < n && p[i + 1] == quote) {
        i += 2;
      } else {
        return i + 1;
      }
    }
    return n;
  }
  while (i < n) {
    i = nextOfTwo(p, i, n, quote, '\\');
    if (i >= n) break;
    if (p[i] == '\\') {
      i += 2;
    } else if (i + 1 < n && p[i + 1] == quote) {
      i += 2;
    } else {
      return i + 1;
    }
  }
  return n;
}

std::size_t Scanner::endOfBackQuoted(std::size_t open) const {
  const std::size_t n = s_.size();
  std::size_t i = open + 1;
  while (i < n) {
    const void* q = std::memchr(s_.data() + i, '`', n - i);
    if (!q) return n;
    i = static_cast<std::size_t>(static_cast<const char*>(q) - s_.data());
    if (i + 1 < n && s_[i + 1] == '`') {
      i += 2;
    } else {
      return i + 1;
    }
  }
  return n;
}

// Line numbers are counted from the last place counted, forward or back
// (a command taken out of a statement comes before the statement's start).
std::size_t Scanner::lineAt(std::size_t offset) {
  const char* p = s_.data();
  if (offset >= linesCountedTo_) {
    line_ += countByte(p + linesCountedTo_, p + offset, '\n');
  } else {
    line_ -= countByte(p + offset, p + linesCountedTo_, '\n');
  }
  linesCountedTo_ = offset;
  return line_;
}

void Scanner::addStatement(std::size_t offset, std::string_view text, StatementKind kind, std::string_view problem) {
  ready_.push_back(Statement{text, offset, lineAt(offset), kind, problem});
}

void Scanner::addCommandEntry(std::size_t offset, std::string_view text, std::string_view problem) {
  addStatement(offset, text, StatementKind::ClientCommand, problem);
}

void Scanner::finishStatement() {
  if (pieced_) {
    if (start_ != npos) {
      pieces_ += ' ';
      pieces_.append(s_.data() + start_, end_ - start_);
    }
    addStatement(pieceOffset_, joined_.emplace_back(pieces_), StatementKind::Sql, {});
    pieced_ = false;
  } else if (start_ != npos) {
    addStatement(start_, s_.substr(start_, end_ - start_), StatementKind::Sql, {});
  }
  start_ = npos;
  tracker_.reset();
}

}  // namespace db::splitter
