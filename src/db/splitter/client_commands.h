// The commands of the `mariadb` client: a word at the start of a line when no
// statement has begun ("use db", "source x.sql"), or a backslash and a letter
// anywhere outside quotes and comments ("\g", "\d //"). What a command is and
// how its line reads; the scanner carries them out.
#pragma once

#include <cstddef>
#include <string_view>

#include "db/splitter/keywords.h"

namespace db::splitter {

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
// clang-format on

// The command a backslash and `letter` stand for, ClientCommand::None for no command.
CommandShape backslashCommand(char letter);

// The command a word at the start of a line stands for, ClientCommand::None for no command.
ClientCommand namedCommand(Keyword word);

// Why a command goes into the list of statements instead of being carried out.
inline constexpr std::string_view kUnsupportedCommand =
    "command of the mariadb client that the script runner does not carry out";
inline constexpr std::string_view kDelimiterMissing = "DELIMITER must be followed by a 'delimiter' character or string";
inline constexpr std::string_view kUseWithoutDatabase = "USE must be followed by a database name";
inline constexpr std::string_view kDelimiterBackslash = "DELIMITER cannot contain a backslash character";

// The line of DELIMITER <text> or \d <text>.
struct DelimiterLine {
  std::string_view commandText;  // the command as written, for the entry of a faulty one
  std::string_view delimiter;    // the new delimiter, when there is no `problem`
  std::string_view problem;
  std::size_t end = 0;  // the end of the line: the rest of it is not read
};

// \d <text>: the new delimiter is the first run of non-blank bytes after the
// command, or a quoted text without its quotes.
DelimiterLine readDelimiterLine(std::string_view script, std::size_t commandStart, std::size_t afterCommand);

// DELIMITER <text>, read as \d is; written right against `;` or the
// delimiter (`delimiter;`), the word names no delimiter.
DelimiterLine readDelimiterWordLine(std::string_view script, std::size_t commandStart, std::size_t afterWord);

// The text of any other command, and where the script is read on after it.
struct CommandLine {
  std::string_view text;  // the command as written, without the blanks after it
  std::size_t end = 0;
};

// A command word at the start of a line; its argument ends at the end of the
// line or at the delimiter, after which the line goes on.
CommandLine readNamedCommandLine(std::string_view script, std::size_t commandStart, std::size_t afterWord,
                                 std::string_view delimiter);

// A backslash command: its argument, if it takes one, is the rest of the line.
CommandLine readBackslashCommandLine(std::string_view script, std::size_t commandStart, CommandShape shape);

// `use` written out goes to the server as it is, when a name follows the word.
inline bool namesDatabase(const CommandLine& use) { return use.text.size() > 3; }

// The database `\u` names, without the blanks before it; empty when none.
std::string_view databaseOfBackslashUse(const CommandLine& use);

}  // namespace db::splitter
