// Follows the words of one statement far enough to tell whether a `;` ends it.
// Only definitions of triggers, procedures, functions and events (and
// anonymous BEGIN NOT ATOMIC blocks) hold inner `;`, inside BEGIN ... END,
// IF ... END IF, CASE ... END [CASE], LOOP/WHILE/REPEAT/FOR ... END <word>.
// Every other statement stops being followed after its first words.
#pragma once

#include <vector>

#include "db/splitter/keywords.h"

namespace db::splitter {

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
  void onOpaque();

  // `next` is the byte after `c` (0 at the end of the script).
  void onPunctuation(char c, char next);

 private:
  enum class Phase : unsigned char { Start, BeginFirst, Prelude, Header, Body, Plain };
  enum class Routine : unsigned char { Trigger, Procedure, Function, Event };
  enum class Definer : unsigned char { None, ExpectUser, AfterUser, ExpectHost, AfterHost };
  enum class Block : unsigned char { Begin, If, CaseStatement, CaseExpression, Loop, While, Repeat, RepeatUntil, For };
  // DECLARE ... HANDLER FOR <conditions> <statement>: the statement, which may
  // be a block, starts after the list of conditions.
  enum class Handler : unsigned char { None, Declared, Named, ExpectCondition, AfterCondition };

  void onPreludeWord(Keyword keyword);
  void onHeaderWord(Keyword keyword, bool afterDot);
  void onHeaderPunctuation(char c, char next);

  void enterBody(bool atStatementStart) {
    phase_ = Phase::Body;
    atStatementStart_ = atStatementStart;
    afterEnd_ = false;
    lastWordAtStart_ = false;
  }

  void onBodyOther();

  bool innermostIs(Block a, Block b) const { return !blocks_.empty() && (blocks_.back() == a || blocks_.back() == b); }

  // Returns true when the word was part of a handler's list of conditions.
  bool onHandlerWord(Keyword keyword);
  void onBodyWord(Keyword keyword);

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

}  // namespace db::splitter
