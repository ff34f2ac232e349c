#include "sysutil/command.h"

namespace sysutil {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

CommandError::CommandError(const std::string& message, int systemError)
    : std::runtime_error(message), systemError_(systemError) {}

std::string_view trimCommandLine(std::string_view text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> splitWindowsCommandLine(std::string_view commandLine) {
  std::vector<std::string> arguments;
  if (commandLine.empty()) return arguments;
  std::size_t i = 0;
  const std::size_t size = commandLine.size();

  // The program name knows no escapes: a quoted one ends at the next quote, whatever follows it.
  std::string program;
  if (commandLine[0] == '"') {
    for (++i; i < size && commandLine[i] != '"'; ++i) program += commandLine[i];
    if (i < size) ++i;
  } else {
    for (; i<size&& static_cast<unsigned char>(commandLine[i])> ' '; ++i) program += commandLine[i];
  }
  arguments.push_back(std::move(program));
  while (i < size && isBlank(commandLine[i])) ++i;
  if (i == size) return arguments;

  std::string current;
  int quotes = 0;  // odd: inside a quoted part; counts a run of quotes, the opening one included
  std::size_t backslashes = 0;
  while (i < size) {
    const char c = commandLine[i];
    if (isBlank(c) && quotes == 0) {
      arguments.push_back(std::move(current));
      current.clear();
      backslashes = 0;
      while (i < size && isBlank(commandLine[i])) ++i;
      if (i == size) return arguments;
      continue;
    }
    if (c == '\\') {
      current += c;
      ++backslashes;
      ++i;
      continue;
    }
    if (c == '"') {
      current.resize(current.size() - backslashes / 2);
      if (backslashes % 2 == 0) {
        ++quotes;
      } else {
        current.back() = '"';  // the odd backslash escapes the quote
      }
      backslashes = 0;
      // A run of quotes, counted with the quote that opened the part: every third one is a
      // literal quote and leaves the part; a count of two just closes it.
      for (++i; i < size && commandLine[i] == '"'; ++i) {
        if (++quotes == 3) {
          current += '"';
          quotes = 0;
        }
      }
      if (quotes == 2) quotes = 0;
      continue;
    }
    current += c;
    backslashes = 0;
    ++i;
  }
  arguments.push_back(std::move(current));
  return arguments;
}

}  // namespace sysutil
