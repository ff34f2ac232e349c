/*
 * Works out what a client command asks for, where its text ends and where reading resumes. The
 * functions keep no state: the scanner first classifies the letter or word, then has the line
 * read, and acts on the result itself. Command texts and delimiters are views into the script,
 * which must outlive them.
 */
#include "db/splitter/client_commands.h"

#include "db/splitter/script_bytes.h"

namespace db::splitter {

// clang-format off
CommandShape backslashCommand(char letter) {
  // Case matters except for g: `\c` clears the statement, while `\C` is ignored together with the
  // rest of its line. For None the scanner keeps the backslash as part of the statement.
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
    // CmdDelimiter also ends up here; the scanner handles that word before it asks this function.
    default: return ClientCommand::None;
  }
}
// clang-format on

DelimiterLine readDelimiterLine(std::string_view script, std::size_t commandStart, std::size_t afterCommand) {
  const std::size_t n = script.size();
  const std::size_t lineEnd = endOfLine(script, afterCommand);
  std::size_t b = afterCommand;
  while (b < lineEnd && (script[b] == ' ' || script[b] == '\t')) ++b;
  std::size_t e = b;
  std::string_view value;
  if (b < lineEnd && (script[b] == '\'' || script[b] == '"' || script[b] == '`')) {
    // A quote left open on this line takes the text up to the line's end, even if a match exists
    // on a later line. `'//' x` gives `//`, and the x is dropped.
    const std::size_t close = script.find(script[b], b + 1);
    e = close == npos || close > lineEnd ? lineEnd : close;
    value = script.substr(b + 1, e - b - 1);
  } else {
    while (e < n && !isSpaceByte(static_cast<unsigned char>(script[e]))) ++e;
    value = script.substr(b, e - b);
  }
  DelimiterLine line;
  line.commandText = trimRight(script.substr(commandStart, lineEnd - commandStart));
  line.end = lineEnd;
  // An empty value, also from `''`, must be reported as a problem, because the scanner reads the
  // first byte of any delimiter it accepts.
  if (value.empty()) {
    line.problem = kDelimiterMissing;
  } else if (value.find('\\') != npos) {
    line.problem = kDelimiterBackslash;
  } else {
    line.delimiter = value;
  }
  return line;
}

DelimiterLine readDelimiterWordLine(std::string_view script, std::size_t commandStart, std::size_t afterWord) {
  if (afterWord < script.size() && !isSpaceByte(static_cast<unsigned char>(script[afterWord]))) {
    DelimiterLine line;
    line.end = endOfLine(script, afterWord);
    line.commandText = trimRight(script.substr(commandStart, line.end - commandStart));
    line.problem = kDelimiterMissing;
    return line;
  }
  return readDelimiterLine(script, commandStart, afterWord);
}

CommandLine readNamedCommandLine(std::string_view script, std::size_t commandStart, std::size_t afterWord,
                                 std::string_view delimiter) {
  const std::size_t lineEnd = endOfLine(script, afterWord);
  // The delimiter must not be empty, as its first byte is tested before the full comparison. With
  // `;`, `use db; select 1` stops at offset 6: the text is `use db` and reading resumes at 7.
  std::size_t e = afterWord;
  while (e < lineEnd && !(script[e] == delimiter[0] && script.compare(e, delimiter.size(), delimiter) == 0)) ++e;
  return {trimRight(script.substr(commandStart, e - commandStart)), e < lineEnd ? e + delimiter.size() : lineEnd};
}

CommandLine readBackslashCommandLine(std::string_view script, std::size_t commandStart, CommandShape shape) {
  // Without an argument the command is just the backslash and its letter, so the statement goes on
  // right behind them.
  const std::size_t lineEnd = shape.takesRestOfLine ? endOfLine(script, commandStart) : commandStart + 2;
  return {trimRight(script.substr(commandStart, lineEnd - commandStart)), lineEnd};
}

std::string_view databaseOfBackslashUse(const CommandLine& use) {
  // Skips the backslash and letter, which the text must contain, since substr throws when it
  // starts past the end.
  std::string_view database = use.text.substr(2);
  while (!database.empty() && (database.front() == ' ' || database.front() == '\t')) database.remove_prefix(1);
  return database;
}

}  // namespace db::splitter
