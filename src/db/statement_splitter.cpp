#include "db/statement_splitter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sysutil/large_pages.h"
#include "sysutil/text_helpers.h"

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

// The words that matter for finding where a routine or trigger definition ends.
// clang-format off
enum class Keyword : unsigned char {
  None, Aggregate, Algorithm, Atomic, Begin, Call, Case, Character, Create, CurrentUser, Declare, Definer, Delete,
  Do, Each, Else, End, Event, Follows, For, Found, Function, Handler, If, Insert, Invoker, Loop, Merge, Not, Or,
  Precedes, Procedure, Repeat, Replace, Return, Row, Security, Select, Set, Signal, Sql, Sqlstate, Temptable, Then,
  Trigger, Undefined, Until, Update, Value, Values, While, With,
  // Commands of the mariadb client, looked up with the same table.
  CmdDelimiter, CmdUse, CmdSource, CmdConnect, CmdSystem, CmdEdit, CmdQuit, CmdExit, CmdClear, CmdGo, CmdEgo,
  CmdCharset, CmdHelp, CmdStatus, CmdPrint, CmdPrompt, CmdTee, CmdNotee, CmdPager, CmdNopager, CmdWarnings,
  CmdNowarning, CmdRehash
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
    const auto c = static_cast<unsigned char>(sysutil::upperAscii(word[i]));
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

constexpr std::array<KeywordEntry, 74> sortedKeywords() {
  std::array<KeywordEntry, 74> entries{{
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
      {pack("FOUND"), Keyword::Found},         {pack("HANDLER"), Keyword::Handler},
      {pack("SQLSTATE"), Keyword::Sqlstate},   {pack("UNTIL"), Keyword::Until},
      {pack("VALUE"), Keyword::Value},
      {pack("DELIMITER"), Keyword::CmdDelimiter}, {pack("USE"), Keyword::CmdUse},
      {pack("SOURCE"), Keyword::CmdSource},     {pack("CONNECT"), Keyword::CmdConnect},
      {pack("SYSTEM"), Keyword::CmdSystem},     {pack("EDIT"), Keyword::CmdEdit},
      {pack("QUIT"), Keyword::CmdQuit},         {pack("EXIT"), Keyword::CmdExit},
      {pack("CLEAR"), Keyword::CmdClear},       {pack("GO"), Keyword::CmdGo},
      {pack("EGO"), Keyword::CmdEgo},           {pack("CHARSET"), Keyword::CmdCharset},
      {pack("HELP"), Keyword::CmdHelp},         {pack("STATUS"), Keyword::CmdStatus},
      {pack("PRINT"), Keyword::CmdPrint},       {pack("PROMPT"), Keyword::CmdPrompt},
      {pack("TEE"), Keyword::CmdTee},           {pack("NOTEE"), Keyword::CmdNotee},
      {pack("PAGER"), Keyword::CmdPager},       {pack("NOPAGER"), Keyword::CmdNopager},
      {pack("WARNINGS"), Keyword::CmdWarnings}, {pack("NOWARNING"), Keyword::CmdNowarning},
      {pack("REHASH"), Keyword::CmdRehash},
  }};
  std::sort(entries.begin(), entries.end(), [](const KeywordEntry& a, const KeywordEntry& b) { return a.key < b.key; });
  return entries;
}

constexpr auto kKeywords = sortedKeywords();

// An open-addressed table keyed by a hash of the packed word: most words of
// a body are no keyword, and one multiplication and a comparison tell so.
constexpr std::size_t kKeywordSlots = 256;

constexpr std::size_t slotOf(const PackedWord& word) {
  return static_cast<std::size_t>(((word.low ^ (word.high << 7)) * 0xD6E8FEB86659FD93ull) >> 56);
}

struct KeywordSlot {
  PackedWord key;
  Keyword keyword = Keyword::None;
};
// clang-format on

constexpr std::array<KeywordSlot, kKeywordSlots> keywordSlots() {
  std::array<KeywordSlot, kKeywordSlots> slots{};
  for (const KeywordEntry& entry : kKeywords) {
    std::size_t slot = slotOf(entry.key);
    while (slots[slot].keyword != Keyword::None) slot = (slot + 1) % kKeywordSlots;
    slots[slot] = KeywordSlot{entry.key, entry.keyword};
  }
  return slots;
}

constexpr auto kKeywordSlotTable = keywordSlots();

// Upper-cases the ASCII letters of eight bytes at once.
std::uint64_t upperCased(std::uint64_t x) {
  constexpr std::uint64_t kTops = 0x8080808080808080ull;
  const std::uint64_t ascii = ~x & kTops;
  const std::uint64_t low7 = x & ~kTops;
  const std::uint64_t atLeastA = low7 + 0x1F1F1F1F1F1F1F1Full;  // top bit set from 'a' (0x61) on
  const std::uint64_t pastZ = low7 + 0x0505050505050505ull;     // top bit set after 'z' (0x7A)
  return x ^ ((atLeastA & ~pastZ & ascii) >> 2);
}

// `readable` says whether 16 bytes from the word's start lie inside the
// script: then they are loaded at once and the bytes past the word masked off.
[[gnu::always_inline]] inline PackedWord packed(std::string_view word, bool readable) {
  PackedWord out;
  if (readable) {
    std::memcpy(&out.low, word.data(), 8);
    std::memcpy(&out.high, word.data() + 8, 8);
    const std::size_t size = word.size();
    if (size < 8) {
      out.low &= (std::uint64_t{1} << (8 * size)) - 1;
      out.high = 0;
    } else if (size < 16) {
      out.high &= (std::uint64_t{1} << (8 * (size - 8))) - 1;
    }
  } else {
    unsigned char bytes[16] = {};
    std::memcpy(bytes, word.data(), word.size());
    std::memcpy(&out.low, bytes, 8);
    std::memcpy(&out.high, bytes + 8, 8);
  }
  out.low = upperCased(out.low);
  out.high = upperCased(out.high);
  return out;
}

[[gnu::always_inline]] inline Keyword keywordOf(std::string_view word, bool readable = false) {
  if (word.size() < 2 || word.size() > kLongestKeyword) return Keyword::None;
  const PackedWord key = packed(word, readable);
  for (std::size_t slot = slotOf(key);; slot = (slot + 1) % kKeywordSlots) {
    const KeywordSlot& entry = kKeywordSlotTable[slot];
    if (entry.keyword == Keyword::None) return Keyword::None;
    if (entry.key == key) return entry.keyword;
  }
}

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
    triggerOrderNameSeen_ = false;
    afterDot_ = false;
    handler_ = Handler::None;
    previous_ = Keyword::None;
    blocks_.clear();
    atStatementStart_ = false;
    afterEnd_ = false;
    lastWordAtStart_ = false;
  }

  bool tracking() const { return phase_ != Phase::Plain; }
  bool semicolonEndsStatement() const { return phase_ != Phase::Body || blocks_.empty(); }

  void onInnerSemicolon() {
    handler_ = Handler::None;
    atStatementStart_ = true;
    afterEnd_ = false;
    lastWordAtStart_ = false;
  }

  void onWord(std::string_view word) { onWord(keywordOf(word)); }

  [[gnu::always_inline]] void onWord(Keyword lookedUp) {
    // After a dot a word is a name (NEW.end, t.begin), never a keyword.
    const Keyword keyword = afterDot_ ? Keyword::None : lookedUp;
    const bool wasAfterDot = afterDot_;
    afterDot_ = false;
    switch (phase_) {
      case Phase::Start:
        phase_ = keyword == Keyword::Create  ? Phase::Prelude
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
      case Phase::Header: onHeaderWord(keyword, wasAfterDot); break;
      case Phase::Body: onBodyWord(keyword); break;
      case Phase::Plain: break;
    }
  }

  // A quoted text, a back-quoted name or an executable comment.
  void onOpaque() {
    afterDot_ = false;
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
        if (awaitTriggerOrderName_ && !triggerOrderNameSeen_) {
          triggerOrderNameSeen_ = true;
        } else if (awaitTriggerOrderName_ || triggerBodyNext_) {
          enterBody(false);
        }
        eachSeen_ = false;
        break;
      case Phase::Body:
        if (handler_ == Handler::ExpectCondition) {
          handler_ = Handler::AfterCondition;  // SQLSTATE '23000' or a quoted condition name
        } else {
          onBodyOther();
        }
        break;
      case Phase::Plain: break;
    }
  }

  // `next` is the byte after `c` (0 at the end of the script).
  void onPunctuation(char c, char next) {
    afterDot_ = c == '.';
    switch (phase_) {
      case Phase::Start:
      case Phase::BeginFirst: phase_ = Phase::Plain; break;
      case Phase::Prelude:
        if (definer_ == Definer::AfterUser) {
          if (c == '@')
            definer_ = Definer::ExpectHost;
          else if (c != '(' && c != ')')
            definer_ = Definer::None;
        }
        break;
      case Phase::Header: onHeaderPunctuation(c, next); break;
      case Phase::Body:
        if (handler_ == Handler::ExpectCondition || handler_ == Handler::AfterCondition) {
          if (c == ',') {
            handler_ = Handler::ExpectCondition;
            break;
          }
          handler_ = Handler::None;
        }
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
  enum class Block : unsigned char { Begin, If, CaseStatement, CaseExpression, Loop, While, Repeat, RepeatUntil, For };
  // DECLARE ... HANDLER FOR <conditions> <statement>: the statement, which may
  // be a block, starts after the list of conditions.
  enum class Handler : unsigned char { None, Declared, Named, ExpectCondition, AfterCondition };

  static bool isRoutineKind(Keyword k) {
    return k == Keyword::Trigger || k == Keyword::Procedure || k == Keyword::Function || k == Keyword::Event;
  }

  static bool isPreludeWord(Keyword k) {
    switch (k) {
      case Keyword::Or:
      case Keyword::Replace:
      case Keyword::Aggregate:
      case Keyword::Sql:
      case Keyword::Security:
      case Keyword::Invoker:
      case Keyword::Algorithm:
      case Keyword::Undefined:
      case Keyword::Merge:
      case Keyword::Temptable:
      case Keyword::CurrentUser:
      case Keyword::Definer: return true;
      default: return false;
    }
  }

  // Words that make the body of a procedure or function one plain statement.
  static bool startsSingleStatementBody(Keyword k, Keyword previous) {
    switch (k) {
      case Keyword::Return:
      case Keyword::Select:
      case Keyword::Insert:
      case Keyword::Update:
      case Keyword::Delete:
      case Keyword::Replace:
      case Keyword::Call:
      case Keyword::Signal:
      case Keyword::Declare:
      case Keyword::Do:
      case Keyword::With:
      case Keyword::Values: return true;
      case Keyword::Set: return previous != Keyword::Character;  // CHARACTER SET belongs to the RETURNS type
      default: return false;
    }
  }

  static bool opensBlockAtStatementStart(Keyword k) {
    return k == Keyword::Begin || k == Keyword::If || k == Keyword::Case || k == Keyword::Loop || k == Keyword::While ||
           k == Keyword::Repeat || k == Keyword::For;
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

  void onHeaderWord(Keyword keyword, bool afterDot) {
    switch (routine_) {
      case Routine::Trigger:
        if (awaitTriggerOrderName_) {
          if (!triggerOrderNameSeen_ || afterDot) {
            triggerOrderNameSeen_ = true;  // the other trigger's name, maybe schema.name
          } else {
            enterBody(true);
            onBodyWord(keyword);
          }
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
    handler_ = Handler::None;
    atStatementStart_ = false;
    afterEnd_ = false;
    lastWordAtStart_ = false;
  }

  bool innermostIs(Block a, Block b) const { return !blocks_.empty() && (blocks_.back() == a || blocks_.back() == b); }

  // Returns true when the word was part of a handler's list of conditions.
  bool onHandlerWord(Keyword keyword) {
    switch (handler_) {
      case Handler::None: return false;
      case Handler::Declared:
        if (keyword == Keyword::Handler) handler_ = Handler::Named;
        return true;
      case Handler::Named:
        if (keyword == Keyword::For) handler_ = Handler::ExpectCondition;
        return true;
      case Handler::ExpectCondition:
        // NOT FOUND, SQLSTATE [VALUE] '...': the condition goes on
        if (keyword != Keyword::Not && keyword != Keyword::Sqlstate && keyword != Keyword::Value)
          handler_ = Handler::AfterCondition;
        return true;
      case Handler::AfterCondition:
        handler_ = Handler::None;
        atStatementStart_ = true;  // the handler's statement
        return false;
    }
    return false;
  }

  void onBodyWord(Keyword keyword) {
    if (onHandlerWord(keyword)) return;
    const bool wasAtStart = atStatementStart_;
    const bool wasAfterEnd = afterEnd_;
    const Keyword previous = previous_;
    atStatementStart_ = false;
    afterEnd_ = false;
    lastWordAtStart_ = wasAtStart;
    previous_ = keyword;
    switch (keyword) {
      case Keyword::Begin:
        // Elsewhere BEGIN is a name: a column, a variable, a parameter.
        if (wasAtStart) {
          blocks_.push_back(Block::Begin);
          atStatementStart_ = true;
        }
        break;
      case Keyword::Declare:
        if (wasAtStart) handler_ = Handler::Declared;
        break;
      case Keyword::Handler:
      case Keyword::Found: break;
      case Keyword::Until:
        if (innermostIs(Block::Repeat, Block::Repeat)) blocks_.back() = Block::RepeatUntil;
        break;
      case Keyword::Not:
      case Keyword::Atomic:
        // BEGIN NOT ATOMIC: the block's first statement still follows
        atStatementStart_ = wasAtStart && (previous == Keyword::Begin || previous == Keyword::Not);
        break;
      case Keyword::End:
        // END closes a block where a statement could start, and closes a
        // CASE expression or REPEAT ... UNTIL after their last expression;
        // elsewhere it is a name.
        if (!blocks_.empty() && (wasAtStart || innermostIs(Block::CaseExpression, Block::RepeatUntil))) {
          blocks_.pop_back();
          afterEnd_ = true;
        }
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
      case Keyword::Else: atStatementStart_ = innermostIs(Block::If, Block::CaseStatement); break;
      case Keyword::Do: atStatementStart_ = innermostIs(Block::While, Block::For); break;
      default: break;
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
  bool triggerOrderNameSeen_ = false;
  bool afterDot_ = false;
  Handler handler_ = Handler::None;
  Keyword previous_ = Keyword::None;
  std::vector<Block> blocks_;
  bool atStatementStart_ = false;
  bool afterEnd_ = false;
  bool lastWordAtStart_ = false;
};

// The commands of the `mariadb` client: a word at the start of a line when no
// statement has begun ("use db", "source x.sql"), or a backslash and a letter
// anywhere outside quotes and comments ("\g", "\d //").
// clang-format off
enum class ClientCommand : unsigned char {
  None,
  Go,         // ends the statement (\g, \G, go, ego)
  Clear,      // drops what was collected of the statement
  Delimiter,  // DELIMITER and \d
  Quit,       // the rest of the script is not read
  Use,        // chooses the database: the runner sends USE
  Unsupported,  // source, connect, system, edit: cannot be carried out here
  Ignored,    // output of the client (help, status, tee, pager, ...) and charset
};

struct CommandShape {
  ClientCommand command;
  bool takesRestOfLine;  // its argument runs to the end of the line
};

CommandShape backslashCommand(char letter) {
  switch (letter) {
    case 'g': case 'G': return {ClientCommand::Go, false};
    case 'c': return {ClientCommand::Clear, false};
    case 'd': return {ClientCommand::Delimiter, true};
    case 'q': return {ClientCommand::Quit, false};
    case 'u': return {ClientCommand::Use, true};
    case '.': case 'r': case '!': return {ClientCommand::Unsupported, true};
    case 'e': return {ClientCommand::Unsupported, false};
    case 'C': case 'R': case 'T': case 'P': return {ClientCommand::Ignored, true};
    case 'h': case '?': case 's': case 'p': case 't': case 'n': case 'W': case 'w': case '#':
      return {ClientCommand::Ignored, false};
    default: return {ClientCommand::None, false};
  }
}

ClientCommand namedCommand(Keyword word) {
  switch (word) {
    case Keyword::CmdUse: return ClientCommand::Use;
    case Keyword::CmdSource: case Keyword::CmdConnect: case Keyword::CmdSystem: case Keyword::CmdEdit:
      return ClientCommand::Unsupported;
    case Keyword::CmdQuit: case Keyword::CmdExit: return ClientCommand::Quit;
    case Keyword::CmdClear: return ClientCommand::Clear;
    case Keyword::CmdGo: case Keyword::CmdEgo: return ClientCommand::Go;
    case Keyword::CmdCharset: case Keyword::CmdHelp: case Keyword::CmdStatus: case Keyword::CmdPrint:
    case Keyword::CmdPrompt: case Keyword::CmdTee: case Keyword::CmdNotee: case Keyword::CmdPager:
    case Keyword::CmdNopager: case Keyword::CmdWarnings: case Keyword::CmdNowarning: case Keyword::CmdRehash:
      return ClientCommand::Ignored;
    default: return ClientCommand::None;
  }
}
// clang-format on

constexpr std::string_view kUnsupportedCommand =
    "command of the mariadb client that the script runner does not carry out";
constexpr std::string_view kDelimiterMissing = "DELIMITER must be followed by a 'delimiter' character or string";
constexpr std::string_view kUseWithoutDatabase = "USE must be followed by a database name";
constexpr std::string_view kDelimiterBackslash = "DELIMITER cannot contain a backslash character";

}  // namespace

class StatementSplitter::Impl {
 public:
  explicit Impl(std::string_view script) : s_(script) { markStopBytes(); }

  void setBackslashEscapes(bool on) { backslashEscapes_ = on; }

  bool next(Statement& statement) {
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
  void splitAll(std::vector<Statement>& out) {
    ready_ = std::move(out);
    ready_.clear();
    drainAll_ = true;
    while (!done_) scan();
    out = std::move(ready_);
  }

  std::deque<std::string> takeJoinedTexts() { return std::move(joined_); }

  // Most scripts end nearly every statement with `;`: their count in the
  // script's first 256 KiB, scaled to the whole and an eighth added, saves
  // growing the list many times over without a pass over all of a large
  // script; bounded so that a script of semicolons cannot ask for much more
  // than its own size.
  std::size_t expectedStatements() const {
    constexpr std::size_t kSample = 256 * 1024;
    const std::size_t sample = std::min(s_.size(), kSample);
    const std::size_t semicolons = countByte(s_.data(), s_.data() + sample, ';');
    const std::size_t scaled = sample == s_.size() ? semicolons : semicolons / 8 * 9 * (s_.size() / sample + 1);
    return std::min(scaled + 1, s_.size() / 32 + 16);
  }

 private:
  // Reads until at least one statement or command entry is ready, or to the end.
  void scan() {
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
            pos_ = endOfLine(pos_);
            continue;
          }
          break;
        case ByteClass::Hash: pos_ = endOfLine(pos_); continue;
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

  void skipBlanks() {
    const std::size_t n = s_.size();
    while (pos_ < n && kByteClass[static_cast<unsigned char>(s_[pos_])] == ByteClass::Space) ++pos_;
  }

  bool atStatementStart() const { return start_ == npos && !pieced_; }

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

  bool onlyBlanksBeforeOnLine(std::size_t at) const {
    while (at > 0 && (s_[at - 1] == ' ' || s_[at - 1] == '\t')) --at;
    return at == 0 || s_[at - 1] == '\n' || s_[at - 1] == '\r';
  }

  [[gnu::always_inline]] void word() {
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
  bool clientCommandAt(Keyword keyword, std::size_t e) {
    const std::size_t n = s_.size();
    const char* p = s_.data();
    if (e == n || isSpaceByte(static_cast<unsigned char>(p[e])) || p[e] == ';' ||
        (static_cast<unsigned char>(p[e]) == delimiterFirst_ && delimiterAt(e))) {
      if (keyword == Keyword::CmdDelimiter) {
        if (e < n && !isSpaceByte(static_cast<unsigned char>(p[e]))) {
          // `delimiter;` names no delimiter
          const std::size_t lineEnd = endOfLine(e);
          addCommandEntry(pos_, trimRight(s_.substr(pos_, lineEnd - pos_)), kDelimiterMissing);
          pos_ = lineEnd;
        } else {
          delimiterCommand(pos_, e);
        }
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

  // DELIMITER <text> or \d <text>: the new delimiter is the first run of
  // non-blank bytes after the command, or a quoted text without its quotes;
  // the rest of the line is not read.
  void delimiterCommand(std::size_t commandStart, std::size_t afterWord) {
    const std::size_t n = s_.size();
    const std::size_t lineEnd = endOfLine(afterWord);
    std::size_t b = afterWord;
    while (b < lineEnd && (s_[b] == ' ' || s_[b] == '\t')) ++b;
    std::size_t e = b;
    std::string_view value;
    if (b < lineEnd && (s_[b] == '\'' || s_[b] == '"' || s_[b] == '`')) {
      const std::size_t close = s_.find(s_[b], b + 1);
      e = close == npos || close > lineEnd ? lineEnd : close;
      value = s_.substr(b + 1, e - b - 1);
    } else {
      while (e < n && !isSpaceByte(static_cast<unsigned char>(s_[e]))) ++e;
      value = s_.substr(b, e - b);
    }
    const std::string_view commandText = trimRight(s_.substr(commandStart, lineEnd - commandStart));
    if (value.empty()) {
      addCommandEntry(commandStart, commandText, kDelimiterMissing);
    } else if (value.find('\\') != npos) {
      addCommandEntry(commandStart, commandText, kDelimiterBackslash);
    } else {
      delimiter_.assign(value);
      delimiterFirst_ = static_cast<unsigned char>(delimiter_[0]);
      customDelimiter_ = delimiter_ != ";";
      markStopBytes();
    }
    pos_ = lineEnd;
  }

  // A command word at the start of a line; its argument ends at the end of the
  // line or at the delimiter, after which the line goes on.
  void namedCommandLine(ClientCommand command, std::size_t afterWord) {
    const std::size_t lineEnd = endOfLine(afterWord);
    std::size_t e = afterWord;
    while (e < lineEnd && !(static_cast<unsigned char>(s_[e]) == delimiterFirst_ && delimiterAt(e))) ++e;
    const std::string_view commandText = trimRight(s_.substr(pos_, e - pos_));
    const std::size_t start = pos_;
    pos_ = e < lineEnd ? e + delimiter_.size() : lineEnd;
    switch (command) {
      case ClientCommand::Use:
        if (commandText.size() <= 3) {
          addCommandEntry(start, commandText, kUseWithoutDatabase);
        } else {
          addStatement(start, commandText, StatementKind::Sql, {});
        }
        break;
      case ClientCommand::Quit: pos_ = s_.size(); break;
      case ClientCommand::Unsupported: addCommandEntry(start, commandText, kUnsupportedCommand); break;
      default: break;  // go, clear and the output commands have nothing to act on here
    }
  }

  // A backslash command inside or between statements.
  void backslash(CommandShape found) {
    const std::size_t start = pos_;
    const std::size_t lineEnd = found.takesRestOfLine ? endOfLine(start) : start + 2;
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
      delimiterCommand(start, start + 2);
      return;
    }
    const std::string_view commandText = trimRight(s_.substr(start, lineEnd - start));
    pos_ = lineEnd;
    if (found.command == ClientCommand::Use) {
      std::string_view database = commandText.substr(2);
      while (!database.empty() && (database.front() == ' ' || database.front() == '\t')) database.remove_prefix(1);
      if (database.empty()) {
        addCommandEntry(start, commandText, kUseWithoutDatabase);
      } else {
        addStatement(start, joined_.emplace_back("USE " + std::string(database)), StatementKind::Sql, {});
      }
    } else if (found.command == ClientCommand::Unsupported) {
      addCommandEntry(start, commandText, kUnsupportedCommand);
    }
  }

  // The bytes that can change how the rest of a plain statement is read.
  void markStopBytes() {
    stopByte_.fill(false);
    for (const unsigned char c : {'\'', '"', '`', '-', '#', '/', '\\'}) stopByte_[c] = true;
    stopByte_[delimiterFirst_] = true;
  }

  // Where the first byte of [from, n) that stopByte_ marks is, or `n`;
  // sixteen bytes at a time where the processor compares them at once.
  std::size_t nextStopByte(const char* p, std::size_t from, std::size_t n) const {
#if defined(__SSE2__)
    const __m128i delimiter = _mm_set1_epi8(static_cast<char>(delimiterFirst_));
    for (; from + 16 <= n; from += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
      const __m128i quotes = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\'')), _mm_cmpeq_epi8(block, _mm_set1_epi8('"'))),
          _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('`')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))));
      const __m128i comments = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('-')), _mm_cmpeq_epi8(block, _mm_set1_epi8('#'))),
          _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('/')), _mm_cmpeq_epi8(block, delimiter)));
      const int found = _mm_movemask_epi8(_mm_or_si128(quotes, comments));
      if (found != 0) return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
    }
#endif
    while (from < n && !stopByte_[static_cast<unsigned char>(p[from])]) ++from;
    return from;
  }

  static std::string_view trimRight(std::string_view text) {
    while (!text.empty() && isSpaceByte(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
  }

  void setAsidePiece() {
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

  void dropStatement() {
    start_ = npos;
    pieced_ = false;
    tracker_.reset();
  }

  void skipBlockComment() {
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

  std::size_t endOfLine(std::size_t from) const {
    if (from >= s_.size()) return s_.size();
    const void* nl = std::memchr(s_.data() + from, '\n', s_.size() - from);
    return nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - s_.data()) : s_.size();
  }

  // One past the closing quote. A doubled quote stands for itself; a backslash
  // escapes the next byte unless the server runs with NO_BACKSLASH_ESCAPES.
  std::size_t endOfQuoted(std::size_t open, char quote) const {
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

  // Line numbers are counted from the last place counted, forward or back
  // (a command taken out of a statement comes before the statement's start).
  std::size_t lineAt(std::size_t offset) {
    const char* p = s_.data();
    if (offset >= linesCountedTo_) {
      line_ += countByte(p + linesCountedTo_, p + offset, '\n');
    } else {
      line_ -= countByte(p + offset, p + linesCountedTo_, '\n');
    }
    linesCountedTo_ = offset;
    return line_;
  }

  void addStatement(std::size_t offset, std::string_view text, StatementKind kind, std::string_view problem) {
    ready_.push_back(Statement{text, offset, lineAt(offset), kind, problem});
  }

  void addCommandEntry(std::size_t offset, std::string_view text, std::string_view problem) {
    addStatement(offset, text, StatementKind::ClientCommand, problem);
  }

  void finishStatement() {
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

StatementSplitter::StatementSplitter(std::string_view script) : impl_(std::make_unique<Impl>(script)) {}
StatementSplitter::~StatementSplitter() = default;
StatementSplitter::StatementSplitter(StatementSplitter&&) noexcept = default;
StatementSplitter& StatementSplitter::operator=(StatementSplitter&&) noexcept = default;

void StatementSplitter::setBackslashEscapes(bool on) { impl_->setBackslashEscapes(on); }
bool StatementSplitter::next(Statement& statement) { return impl_->next(statement); }

SplitScript splitStatements(std::string_view script) {
  StatementSplitter::Impl splitter(script);
  SplitScript result;
  result.statements.reserve(splitter.expectedStatements());
  sysutil::preferLargePages(result.statements.data(), result.statements.capacity() * sizeof(Statement));
  splitter.splitAll(result.statements);
  result.joinedTexts = splitter.takeJoinedTexts();
  return result;
}

}  // namespace db
