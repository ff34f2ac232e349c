/*
 * Follows the tokens of a statement to learn whether it creates a trigger, procedure, function or
 * event, and which blocks of its body are open. The prelude runs up to the routine's kind, the
 * header up to its body, and in the body a stack grows and shrinks with the block words. phase_
 * picks what a token means, and flags set by one token decide how the next is read, so tokens must
 * come in source order. A prelude token that fits no routine moves the statement to Plain.
 */
#include "db/splitter/block_tracker.h"

namespace db::splitter {
namespace {

bool isRoutineKind(Keyword k) {
  return k == Keyword::Trigger || k == Keyword::Procedure || k == Keyword::Function || k == Keyword::Event;
}

// Words that may precede the routine's kind without ruling a routine out. ALGORITHM, MERGE and the
// like belong to views: they keep the prelude going until a word outside this list ends it.
bool isPreludeWord(Keyword k) {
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
bool startsSingleStatementBody(Keyword k, Keyword previous) {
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

// A header word accepted here must also be handed to onBodyWord, which pushes its block; the two
// lists have to agree.
bool opensBlockAtStatementStart(Keyword k) {
  return k == Keyword::Begin || k == Keyword::If || k == Keyword::Case || k == Keyword::Loop || k == Keyword::While ||
         k == Keyword::Repeat || k == Keyword::For;
}

}  // namespace

void BlockTracker::onOpaque() {
  afterDot_ = false;
  switch (phase_) {
    case Phase::Start:
    case Phase::BeginFirst: phase_ = Phase::Plain; break;
    case Phase::Prelude:
      // DEFINER=`a`@`b` TRIGGER: `a` gives AfterUser, the @ gives ExpectHost, `b` gives AfterHost,
      // and TRIGGER then starts the header.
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

void BlockTracker::onPunctuation(char c, char next) {
  afterDot_ = c == '.';
  switch (phase_) {
    case Phase::Start:
    case Phase::BeginFirst: phase_ = Phase::Plain; break;
    case Phase::Prelude:
      if (definer_ == Definer::AfterUser) {
        // Parentheses leave the state alone, so that CURRENT_USER() still counts as the user.
        if (c == '@')
          definer_ = Definer::ExpectHost;
        else if (c != '(' && c != ')')
          definer_ = Definer::None;
      }
      break;
    case Phase::Header: onHeaderPunctuation(c, next); break;
    case Phase::Body:
      // A comma continues the list of conditions; other punctuation ends the handler's declaration
      // and is then read as part of the body.
      if (handler_ == Handler::ExpectCondition || handler_ == Handler::AfterCondition) {
        if (c == ',') {
          handler_ = Handler::ExpectCondition;
          break;
        }
        handler_ = Handler::None;
      }
      // In `again: LOOP` the word again used up the statement start; the colon gives it back, so
      // LOOP opens a block. Testing next keeps := from passing for a label.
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

void BlockTracker::onPreludeWord(Keyword keyword) {
  switch (definer_) {
    case Definer::ExpectUser: definer_ = Definer::AfterUser; return;
    case Definer::ExpectHost: definer_ = Definer::AfterHost; return;
    // No host was given, as in DEFINER=CURRENT_USER TRIGGER: the word is not part of the definer
    // and is judged below.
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

void BlockTracker::onHeaderWord(Keyword keyword, bool afterDot) {
  switch (routine_) {
    case Routine::Trigger:
      if (awaitTriggerOrderName_) {
        // For FOLLOWS s.t the word s is taken as the name, and t, coming after the dot, still
        // belongs to it. The next word without a dot starts the body.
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
        // ROW counts only directly after EACH, so eachSeen_ must be read here before this word
        // overwrites it.
        triggerBodyNext_ = eachSeen_ && keyword == Keyword::Row;
        eachSeen_ = keyword == Keyword::Each;
      }
      break;
    case Routine::Event:
      // DO itself is not handed on, because the body's statement begins after it. Inside
      // parentheses it belongs to the header.
      if (keyword == Keyword::Do && parenDepth_ == 0) enterBody(true);
      break;
    case Routine::Procedure:
    case Routine::Function:
      // Names and types among the parameters, or inside a later pair of parentheses, may look like
      // body words and must not start the body.
      if (!paramsClosed_ || parenDepth_ > 0) break;
      if (opensBlockAtStatementStart(keyword)) {
        enterBody(true);
        onBodyWord(keyword);
      } else if (startsSingleStatementBody(keyword, previous_)) {
        // The word opens no block and is not handed on. In RETURN CASE ... END the CASE is thus
        // away from a statement start and is pushed as an expression.
        enterBody(false);
      } else {
        // Kept so that the SET of CHARACTER SET is not taken for a body.
        previous_ = keyword;
      }
      break;
  }
}

void BlockTracker::onHeaderPunctuation(char c, char next) {
  if (routine_ == Routine::Trigger && (awaitTriggerOrderName_ || triggerBodyNext_)) {
    // FOLLOWS/PRECEDES may name the other trigger as schema.name
    if (!(awaitTriggerOrderName_ && c == '.')) enterBody(false);
    return;
  }
  if (c == '(') {
    ++parenDepth_;
  } else if (c == ')') {
    // A stray closing parenthesis must not take the depth below zero.
    if (parenDepth_ > 0) --parenDepth_;
    if (parenDepth_ == 0) paramsClosed_ = true;
  } else if (c == ':' && next != '=' && paramsClosed_ && parenDepth_ == 0 &&
             (routine_ == Routine::Procedure || routine_ == Routine::Function)) {
    enterBody(true);  // a labelled block is the body
  }
  eachSeen_ = false;
}

// Marks a statement as under way: the next word is neither at a start nor right after END, and a
// colon coming next makes no label.
void BlockTracker::onBodyOther() {
  handler_ = Handler::None;
  atStatementStart_ = false;
  afterEnd_ = false;
  lastWordAtStart_ = false;
}

// Returns true when the word belongs to a handler's declaration, and onBodyWord then leaves its
// own state untouched. DECLARE x INT also waits in Declared, until onBodyOther drops it.
bool BlockTracker::onHandlerWord(Keyword keyword) {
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
    // In FOR NOT FOUND BEGIN, FOUND completes the condition and BEGIN arrives here; false lets
    // onBodyWord read it as a statement's first word and push its block.
    case Handler::AfterCondition:
      handler_ = Handler::None;
      atStatementStart_ = true;  // the handler's statement
      return false;
  }
  return false;
}

void BlockTracker::onBodyWord(Keyword keyword) {
  if (onHandlerWord(keyword)) return;
  // The flags describe the token before this one, so they are copied before being cleared. A case
  // below that does not set atStatementStart_ again leaves the next word in mid-statement.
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
      // The END after UNTIL x > 3 is not at a statement start, so the block is marked in place to
      // let that END close it.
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
        // Tells the next word that it may only name what was closed, as in END CASE.
        afterEnd_ = true;
      }
      break;
    case Keyword::Case:
      // CASE is pushed away from a statement start too, so without the wasAfterEnd test END CASE
      // would open a new block.
      if (!wasAfterEnd) blocks_.push_back(wasAtStart ? Block::CaseStatement : Block::CaseExpression);
      break;
    case Keyword::If:
      // Away from a statement start IF is the function or part of IF EXISTS, and has no END.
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
        // The loop's first statement follows at once, whereas WHILE and FOR wait for DO, and IF
        // for THEN.
        atStatementStart_ = true;
      }
      break;
    case Keyword::Repeat:
      if (!wasAfterEnd && wasAtStart) {
        blocks_.push_back(Block::Repeat);
        atStatementStart_ = true;
      }
      break;
    // After THEN or ELSE a CASE expression has a value, not a statement, so an IF there must stay
    // a function call.
    case Keyword::Then:
    case Keyword::Else: atStatementStart_ = innermostIs(Block::If, Block::CaseStatement); break;
    case Keyword::Do: atStatementStart_ = innermostIs(Block::While, Block::For); break;
    default: break;
  }
}

}  // namespace db::splitter
