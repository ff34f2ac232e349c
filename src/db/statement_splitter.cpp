#include "db/statement_splitter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace db {
namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr bool isWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c >= 0x80;
}

constexpr bool isSpaceByte(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

enum class ByteClass : unsigned char { Other, Space, Word, Dash, Hash, Slash, Quote, BackQuote };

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
  return classes;
}

constexpr auto kByteClass = byteClasses();

// The words that matter for finding where a routine or trigger definition ends.
enum class Keyword : unsigned char {
  None, Aggregate, Algorithm, Atomic, Begin, Call, Case, Character, Create, CurrentUser, Declare, Definer, Delete,
  Do, Each, Else, End, Event, Follows, For, Function, If, Insert, Invoker, Loop, Merge, Not, Or, Precedes,
  Procedure, Repeat, Replace, Return, Row, Security, Select, Set, Signal, Sql, Temptable, Then, Trigger,
  Undefined, Update, Values, While, With
};

// A word of up to 16 bytes, upper-cased and packed into two integers, so that
// looking it up costs a few integer comparisons.
struct PackedWord {
  std::uint64_t low = 0;
  std::uint64_t high = 0;

  constexpr bool operator<(const PackedWord& other) const {
    return low != other.low ? low < other.low : high < other.high;
  }
  constexpr bool operator==(const PackedWord& other) const { return low == other.low && high == other.high; }
};

constexpr std::size_t kLongestKeyword = 16;

constexpr PackedWord pack(std::string_view word) {
  PackedWord packed;
  for (std::size_t i = 0; i < word.size(); ++i) {
    auto c = static_cast<unsigned char>(word[i]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if (i < 8) {
      packed.low |= std::uint64_t{c} << (8 * i);
    } else {
      packed.high |= std::uint64_t{c} << (8 * (i - 8));
    }
  }
  return packed;
}

struct KeywordEntry {
  PackedWord key;
  Keyword keyword;
};

constexpr std::array<KeywordEntry, 46> sortedKeywords() {
  std::array<KeywordEntry, 46> entries{{
      {pack("AGGREGATE"), Keyword::Aggregate}, {pack("ALGORITHM"), Keyword::Algorithm},
      {pack("ATOMIC"), Keyword::Atomic},       {pack("BEGIN"), Keyword::Begin},
      {pack("CALL"), Keyword::Call},           {pack("CASE"), Keyword::Case},
      {pack("CHARACTER"), Keyword::Character}, {pack("CREATE"), Keyword::Create},
      {pack("CURRENT_USER"), Keyword::CurrentUser}, {pack("DECLARE"), Keyword::Declare},
      {pack("DEFINER"), Keyword::Definer},     {pack("DELETE"), Keyword::Delete},
      {pack("DO"), Keyword::Do},               {pack("EACH"), Keyword::Each},
      {pack("ELSE"), Keyword::Else},           {pack("END"), Keyword::End},
      {pack("EVENT"), Keyword::Event},         {pack("FOLLOWS"), Keyword::Follows},
      {pack("FOR"), Keyword::For},             {pack("FUNCTION"), Keyword::Function},
      {pack("IF"), Keyword::If},               {pack("INSERT"), Keyword::Insert},
      {pack("INVOKER"), Keyword::Invoker},     {pack("LOOP"), Keyword::Loop},
      {pack("MERGE"), Keyword::Merge},         {pack("NOT"), Keyword::Not},
      {pack("OR"), Keyword::Or},               {pack("PRECEDES"), Keyword::Precedes},
      {pack("PROCEDURE"), Keyword::Procedure}, {pack("REPEAT"), Keyword::Repeat},
      {pack("REPLACE"), Keyword::Replace},     {pack("RETURN"), Keyword::Return},
      {pack("ROW"), Keyword::Row},             {pack("SECURITY"), Keyword::Security},
      {pack("SELECT"), Keyword::Select},       {pack("SET"), Keyword::Set},
      {pack("SIGNAL"), Keyword::Signal},       {pack("SQL"), Keyword::Sql},
      {pack("TEMPTABLE"), Keyword::Temptable}, {pack("THEN"), Keyword::Then},
      {pack("TRIGGER"), Keyword::Trigger},     {pack("UNDEFINED"), Keyword::Undefined},
      {pack("UPDATE"), Keyword::Update},       {pack("VALUES"), Keyword::Values},
      {pack("WHILE"), Keyword::While},         {pack("WITH"), Keyword::With},
  }};
  std::sort(entries.begin(), entries.end(), [](const KeywordEntry& a, const KeywordEntry& b) { return a.key < b.key; });
  return entries;
}

constexpr auto kKeywords = sortedKeywords();

Keyword keywordOf(std::string_view word) {
  if (word.size() < 2 || word.size() > kLongestKeyword) return Keyword::None;
  const PackedWord key = pack(word);
  const auto* found = std::lower_bound(kKeywords.begin(), kKeywords.end(), key,
                                       [](const KeywordEntry& e, const PackedWord& k) { return e.key < k; });
  return (found != kKeywords.end() && found->key == key) ? found->keyword : Keyword::None;
}

bool equalsIgnoringCase(std::string_view word, std::string_view upperCase) {
  if (word.size() != upperCase.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperCase[i]) return false;
  }
  return true;
}

// Follows the words of one statement far enough to tell whether a `;` ends it.
// Only definitions of triggers, procedures, functions and events (and
// anonymous BEGIN NOT ATOMIC blocks) hold inner `;`, inside BEGIN ... END,
// IF ... END IF, CASE ... END [CASE], LOOP/WHILE/REPEAT/FOR ... END <word>.
// Every other statement stops being followed after its first words.
class BlockTracker {
 public:
  void reset() {
    phase_ = Phase::Start;
    definer_ = Definer::None;
    parenDepth_ = 0;
    paramsClosed_ = false;
    eachSeen_ = false;
    triggerBodyNext_ = false;
    awaitTriggerOrderName_ = false;
    previous_ = Keyword::None;
    blocks_.clear();
    atStatementStart_ = false;
    afterEnd_ = false;
    lastWordAtStart_ = false;
  }

  bool tracking() const { return phase_ != Phase::Plain; }
  bool semicolonEndsStatement() const { return phase_ != Phase::Body || blocks_.empty(); }

  void onInnerSemicolon() {
    atStatementStart_ = true;
    afterEnd_ = false;
    lastWordAtStart_ = false;
  }

  void onWord(std::string_view word) {
    const Keyword keyword = keywordOf(word);
    switch (phase_) {
      case Phase::Start:
        phase_ = keyword == Keyword::Create ? Phase::Prelude
                 : keyword == Keyword::Begin ? Phase::BeginFirst
                                             : Phase::Plain;
        break;
      case Phase::BeginFirst:
        if (keyword == Keyword::Not) {
          enterBody(true);
          blocks_.push_back(Block::Begin);
          previous_ = Keyword::Not;
        } else {
          phase_ = Phase::Plain;
        }
        break;
      case Phase::Prelude: onPreludeWord(keyword); break;
      case Phase::Header: onHeaderWord(keyword); break;
      case Phase::Body: onBodyWord(keyword); break;
      case Phase::Plain: break;
    }
  }

  // A quoted text, a back-quoted name or an executable comment.
  void onOpaque() {
    switch (phase_) {
      case Phase::Start:
      case Phase::BeginFirst: phase_ = Phase::Plain; break;
      case Phase::Prelude:
        if (definer_ == Definer::ExpectUser) {
          definer_ = Definer::AfterUser;
        } else if (definer_ == Definer::ExpectHost) {
          definer_ = Definer::AfterHost;
        } else if (definer_ != Definer::AfterHost) {
          phase_ = Phase::Plain;
        }
        break;
      case Phase::Header:
        if (awaitTriggerOrderName_ || triggerBodyNext_) enterBody(false);
        eachSeen_ = false;
        break;
      case Phase::Body: onBodyOther(); break;
      case Phase::Plain: break;
    }
  }

  // `next` is the byte after `c` (0 at the end of the script).
  void onPunctuation(char c, char next) {
    switch (phase_) {
      case Phase::Start:
      case Phase::BeginFirst: phase_ = Phase::Plain; break;
      case Phase::Prelude:
        if (definer_ == Definer::AfterUser) {
          if (c == '@') definer_ = Definer::ExpectHost;
          else if (c != '(' && c != ')') definer_ = Definer::None;
        }
        break;
      case Phase::Header: onHeaderPunctuation(c, next); break;
      case Phase::Body:
        if (c == ':' && next != '=' && lastWordAtStart_) {
          // A label: the loop or block it names follows.
          atStatementStart_ = true;
          afterEnd_ = false;
          lastWordAtStart_ = false;
        } else {
          onBodyOther();
        }
        break;
      case Phase::Plain: break;
    }
  }

 private:
  enum class Phase : unsigned char { Start, BeginFirst, Prelude, Header, Body, Plain };
  enum class Routine : unsigned char { Trigger, Procedure, Function, Event };
  enum class Definer : unsigned char { None, ExpectUser, AfterUser, ExpectHost, AfterHost };
  enum class Block : unsigned char { Begin, If, CaseStatement, CaseExpression, Loop, While, Repeat, For };

  static bool isRoutineKind(Keyword k) {
    return k == Keyword::Trigger || k == Keyword::Procedure || k == Keyword::Function || k == Keyword::Event;
  }

  static bool isPreludeWord(Keyword k) {
    switch (k) {
      case Keyword::Or: case Keyword::Replace: case Keyword::Aggregate: case Keyword::Sql: case Keyword::Security:
      case Keyword::Invoker: case Keyword::Algorithm: case Keyword::Undefined: case Keyword::Merge:
      case Keyword::Temptable: case Keyword::CurrentUser: case Keyword::Definer:
        return true;
      default:
        return false;
    }
  }

  // Words that make the body of a procedure or function one plain statement.
  static bool startsSingleStatementBody(Keyword k, Keyword previous) {
    switch (k) {
      case Keyword::Return: case Keyword::Select: case Keyword::Insert: case Keyword::Update: case Keyword::Delete:
      case Keyword::Replace: case Keyword::Call: case Keyword::Signal: case Keyword::Declare: case Keyword::Do:
      case Keyword::With: case Keyword::Values:
        return true;
      case Keyword::Set:
        return previous != Keyword::Character;  // CHARACTER SET belongs to the RETURNS type
      default:
        return false;
    }
  }

  static bool opensBlockAtStatementStart(Keyword k) {
    return k == Keyword::Begin || k == Keyword::If || k == Keyword::Case || k == Keyword::Loop ||
           k == Keyword::While || k == Keyword::Repeat || k == Keyword::For;
  }

  void onPreludeWord(Keyword keyword) {
    switch (definer_) {
      case Definer::ExpectUser: definer_ = Definer::AfterUser; return;
      case Definer::ExpectHost: definer_ = Definer::AfterHost; return;
      case Definer::AfterUser: definer_ = Definer::None; break;
      case Definer::AfterHost:
        if (!isRoutineKind(keyword) && !isPreludeWord(keyword)) return;  // rest of an unquoted host name
        definer_ = Definer::None;
        break;
      case Definer::None: break;
    }
    if (keyword == Keyword::Definer) {
      definer_ = Definer::ExpectUser;
    } else if (isRoutineKind(keyword)) {
      phase_ = Phase::Header;
      routine_ = keyword == Keyword::Trigger     ? Routine::Trigger
                 : keyword == Keyword::Procedure ? Routine::Procedure
                 : keyword == Keyword::Function  ? Routine::Function
                                                 : Routine::Event;
    } else if (!isPreludeWord(keyword)) {
      phase_ = Phase::Plain;
    }
  }

  void onHeaderWord(Keyword keyword) {
    if (keyword == Keyword::Begin) {
      enterBody(true);
      onBodyWord(keyword);
      return;
    }
    switch (routine_) {
      case Routine::Trigger:
        if (awaitTriggerOrderName_) {
          enterBody(false);
        } else if (triggerBodyNext_) {
          if (keyword == Keyword::Follows || keyword == Keyword::Precedes) {
            awaitTriggerOrderName_ = true;
          } else {
            enterBody(true);
            onBodyWord(keyword);
          }
        } else {
          triggerBodyNext_ = eachSeen_ && keyword == Keyword::Row;
          eachSeen_ = keyword == Keyword::Each;
        }
        break;
      case Routine::Event:
        if (keyword == Keyword::Do && parenDepth_ == 0) enterBody(true);
        break;
      case Routine::Procedure:
      case Routine::Function:
        if (!paramsClosed_ || parenDepth_ > 0) break;
        if (opensBlockAtStatementStart(keyword)) {
          enterBody(true);
          onBodyWord(keyword);
        } else if (startsSingleStatementBody(keyword, previous_)) {
          enterBody(false);
        } else {
          previous_ = keyword;
        }
        break;
    }
  }

  void onHeaderPunctuation(char c, char next) {
    if (routine_ == Routine::Trigger && (awaitTriggerOrderName_ || triggerBodyNext_)) {
      // FOLLOWS/PRECEDES may name the other trigger as schema.name
      if (!(awaitTriggerOrderName_ && c == '.')) enterBody(false);
      return;
    }
    if (c == '(') {
      ++parenDepth_;
    } else if (c == ')') {
      if (parenDepth_ > 0) --parenDepth_;
      if (parenDepth_ == 0) paramsClosed_ = true;
    } else if (c == ':' && next != '=' && paramsClosed_ && parenDepth_ == 0 &&
               (routine_ == Routine::Procedure || routine_ == Routine::Function)) {
      enterBody(true);  // a labelled block is the body
    }
    eachSeen_ = false;
  }

  void enterBody(bool atStatementStart) {
    phase_ = Phase::Body;
    atStatementStart_ = atStatementStart;
    afterEnd_ = false;
    lastWordAtStart_ = false;
  }

  void onBodyOther() {
    atStatementStart_ = false;
    afterEnd_ = false;
    lastWordAtStart_ = false;
  }

  bool innermostIs(Block a, Block b) const {
    return !blocks_.empty() && (blocks_.back() == a || blocks_.back() == b);
  }

  void onBodyWord(Keyword keyword) {
    const bool wasAtStart = atStatementStart_;
    const bool wasAfterEnd = afterEnd_;
    const Keyword previous = previous_;
    atStatementStart_ = false;
    afterEnd_ = false;
    lastWordAtStart_ = wasAtStart;
    previous_ = keyword;
    switch (keyword) {
      case Keyword::Begin:
        blocks_.push_back(Block::Begin);
        atStatementStart_ = true;
        break;
      case Keyword::Not:
      case Keyword::Atomic:
        // BEGIN NOT ATOMIC: the block's first statement still follows
        atStatementStart_ = wasAtStart && (previous == Keyword::Begin || previous == Keyword::Not);
        break;
      case Keyword::End:
        if (!blocks_.empty()) blocks_.pop_back();
        afterEnd_ = true;
        break;
      case Keyword::Case:
        if (!wasAfterEnd) blocks_.push_back(wasAtStart ? Block::CaseStatement : Block::CaseExpression);
        break;
      case Keyword::If:
        if (!wasAfterEnd && wasAtStart) blocks_.push_back(Block::If);
        break;
      case Keyword::While:
        if (!wasAfterEnd && wasAtStart) blocks_.push_back(Block::While);
        break;
      case Keyword::For:
        if (!wasAfterEnd && wasAtStart) blocks_.push_back(Block::For);
        break;
      case Keyword::Loop:
        if (!wasAfterEnd && wasAtStart) {
          blocks_.push_back(Block::Loop);
          atStatementStart_ = true;
        }
        break;
      case Keyword::Repeat:
        if (!wasAfterEnd && wasAtStart) {
          blocks_.push_back(Block::Repeat);
          atStatementStart_ = true;
        }
        break;
      case Keyword::Then:
      case Keyword::Else:
        atStatementStart_ = innermostIs(Block::If, Block::CaseStatement);
        break;
      case Keyword::Do:
        atStatementStart_ = innermostIs(Block::While, Block::For);
        break;
      default:
        break;
    }
  }

  Phase phase_ = Phase::Start;
  Routine routine_ = Routine::Trigger;
  Definer definer_ = Definer::None;
  int parenDepth_ = 0;
  bool paramsClosed_ = false;
  bool eachSeen_ = false;
  bool triggerBodyNext_ = false;
  bool awaitTriggerOrderName_ = false;
  Keyword previous_ = Keyword::None;
  std::vector<Block> blocks_;
  bool atStatementStart_ = false;
  bool afterEnd_ = false;
  bool lastWordAtStart_ = false;
};

class Splitter {
 public:
  explicit Splitter(std::string_view script) : s_(script) {}

  std::vector<Statement> run() {
    reserveStatements();
    const std::size_t n = s_.size();
    const char* p = s_.data();
    while (pos_ < n) {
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
      switch (kByteClass[c]) {
        case ByteClass::Space:
          // No delimiter starts with a blank, so a run of blanks is skipped whole.
          do {
            ++pos_;
          } while (pos_ < n && kByteClass[static_cast<unsigned char>(p[pos_])] == ByteClass::Space);
          continue;
        case ByteClass::Word:
          word();
          continue;
        case ByteClass::Dash:
          if (pos_ + 1 < n && p[pos_ + 1] == '-' &&
              (pos_ + 2 >= n || static_cast<unsigned char>(p[pos_ + 2]) <= ' ')) {
            pos_ = endOfLine(pos_);
            continue;
          }
          break;
        case ByteClass::Hash:
          pos_ = endOfLine(pos_);
          continue;
        case ByteClass::Slash:
          if (pos_ + 1 < n && p[pos_ + 1] == '*') {
            skipBlockComment();
            continue;
          }
          break;
        case ByteClass::Quote:
          opaque(endOfQuoted(pos_, static_cast<char>(c)));
          continue;
        case ByteClass::BackQuote:
          opaque(endOfBackQuoted(pos_));
          continue;
        case ByteClass::Other:
          break;
      }
      markSignificant(pos_, pos_ + 1);
      if (tracker_.tracking()) tracker_.onPunctuation(static_cast<char>(c), pos_ + 1 < n ? p[pos_ + 1] : '\0');
      ++pos_;
    }
    finishStatement();
    return std::move(out_);
  }

 private:
  // Most scripts end nearly every statement with `;`: their count, bounded so
  // that a script of semicolons cannot ask for much more than its own size,
  // saves growing the list many times over.
  void reserveStatements() {
    const auto semicolons = static_cast<std::size_t>(std::count(s_.begin(), s_.end(), ';'));
    out_.reserve(std::min(semicolons + 1, s_.size() / 32 + 16));
  }

  bool delimiterAt(std::size_t at) const {
    return delimiter_.size() == 1 || s_.compare(at, delimiter_.size(), delimiter_) == 0;
  }

  void markSignificant(std::size_t from, std::size_t to) {
    if (start_ == npos) start_ = from;
    end_ = to;
  }

  void opaque(std::size_t after) {
    markSignificant(pos_, after);
    if (tracker_.tracking()) tracker_.onOpaque();
    pos_ = after;
  }

  void word() {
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
    if (start_ == npos && (e == n || p[e] == ' ' || p[e] == '\t') && equalsIgnoringCase(text, "DELIMITER")) {
      delimiterCommand(e);
      return;
    }
    markSignificant(pos_, e);
    if (tracker_.tracking()) tracker_.onWord(text);
    pos_ = e;
  }

  // DELIMITER <text>: a command of the client, not sent to the server. The
  // new delimiter is the rest of the line's first run of non-blank bytes.
  void delimiterCommand(std::size_t afterWord) {
    const std::size_t n = s_.size();
    std::size_t b = afterWord;
    while (b < n && (s_[b] == ' ' || s_[b] == '\t')) ++b;
    std::size_t e = b;
    while (e < n && !isSpaceByte(static_cast<unsigned char>(s_[e]))) ++e;
    if (e > b) {
      delimiter_.assign(s_.substr(b, e - b));
      delimiterFirst_ = static_cast<unsigned char>(delimiter_[0]);
      customDelimiter_ = delimiter_ != ";";
    }
    pos_ = endOfLine(e);
  }

  void skipBlockComment() {
    const std::size_t n = s_.size();
    const bool executable = (pos_ + 2 < n && s_[pos_ + 2] == '!') ||
                            (pos_ + 3 < n && s_[pos_ + 2] == 'M' && s_[pos_ + 3] == '!');
    const std::size_t close = pos_ + 2 < n ? s_.find("*/", pos_ + 2) : npos;
    const std::size_t after = close == npos ? n : close + 2;
    if (executable) {
      opaque(after);
    } else {
      pos_ = after;
    }
  }

  std::size_t endOfLine(std::size_t from) const {
    const void* nl = std::memchr(s_.data() + from, '\n', s_.size() - from);
    return nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - s_.data()) : s_.size();
  }

  // One past the closing quote; a backslash escapes the next byte, a doubled quote stands for itself.
  std::size_t endOfQuoted(std::size_t open, char quote) const {
    const std::size_t n = s_.size();
    const char* p = s_.data();
    std::size_t i = open + 1;
    while (i < n) {
      while (i < n && p[i] != quote && p[i] != '\\') ++i;
      if (i >= n) break;
      const char c = p[i];
      if (c == '\\') {
        i += 2;
      } else if (c == quote) {
        if (i + 1 < n && p[i + 1] == quote) {
          i += 2;
        } else {
          return i + 1;
        }
      } else {
        ++i;
      }
    }
    return n;
  }

  std::size_t endOfBackQuoted(std::size_t open) const {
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

  void finishStatement() {
    if (start_ != npos) {
      line_ += static_cast<std::size_t>(std::count(s_.data() + linesCountedTo_, s_.data() + start_, '\n'));
      linesCountedTo_ = start_;
      out_.push_back(Statement{s_.substr(start_, end_ - start_), start_, line_});
    }
    start_ = npos;
    tracker_.reset();
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  std::string delimiter_ = ";";
  unsigned char delimiterFirst_ = ';';
  bool customDelimiter_ = false;
  std::size_t start_ = npos;
  std::size_t end_ = 0;
  std::size_t linesCountedTo_ = 0;
  std::size_t line_ = 1;
  BlockTracker tracker_;
  std::vector<Statement> out_;
};

}  // namespace

std::vector<Statement> splitStatements(std::string_view script) {
  return Splitter(script).run();
}

}  // namespace db
