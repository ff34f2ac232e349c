// libFuzzer target for the statement splitter: it must never crash or hang,
// and what it gives must hold together whatever the script.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "db/statement_splitter.h"

namespace {

void fail(const char* what, std::string_view script) {
  std::fprintf(stderr, "splitter property broken: %s\nscript (%zu bytes): %.*s\n", what, script.size(),
               static_cast<int>(script.size()), script.data());
  std::abort();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool mentionsDelimiter(std::string_view script) {
  const std::string_view word = "delimiter";
  const auto it = std::search(script.begin(), script.end(), word.begin(), word.end(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
  return it != script.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const auto statements = db::splitStatements(script);

  std::size_t previousEnd = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const db::Statement& s = statements[i];
    if (s.text.empty()) fail("empty statement", script);
    if (s.offset > size) fail("offset out of range", script);
    const bool inScript = s.text.data() >= script.data() && s.text.data() <= script.data() + size;
    // Only a statement with a client command taken out of its middle, or a
    // `\u` turned into USE, is a text of its own.
    if (inScript) {
      if (s.text.data() != script.data() + s.offset) fail("text is not the script at its offset", script);
      if (s.offset + s.text.size() > size) fail("statement out of range", script);
      if (s.offset < previousEnd) fail("statement out of order", script);
      previousEnd = s.offset + s.text.size();
    } else if (s.kind != db::StatementKind::Sql) {
      fail("client command entry is not the script's text", script);
    }
    // Only an unterminated quote, which runs to the end of the script, may end in blanks.
    if (isBlank(s.text.front()) || (i + 1 < statements.size() && isBlank(s.text.back())))
      fail("statement not trimmed", script);
    const auto newlinesBefore = static_cast<std::size_t>(
        std::count(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(s.offset), '\n'));
    if (s.line != newlinesBefore + 1) fail("wrong line number", script);
    if (s.kind == db::StatementKind::ClientCommand && s.problem.empty())
      fail("client command without a reason", script);
  }

  // A statement cut out of a script is cut the same way on its own (after a
  // statement): nothing before it changes how it is read. DELIMITER and `\d`
  // change the delimiter for what follows and `\g` ends a statement even
  // inside a block, so scripts with them are left out of this check, and so
  // is the last statement, which the end of the script may have cut inside a
  // quote, a comment or a block.
  if (!mentionsDelimiter(script) && script.find('\\') == std::string_view::npos) {
    for (std::size_t i = 0; i + 1 < statements.size(); ++i) {
      const db::Statement& statement = statements[i];
      if (statement.kind != db::StatementKind::Sql) continue;
      // A word at the start of a line may be a client command (use): the
      // statement stays at the start of a line, or not, as it was.
      std::size_t before = statement.offset;
      while (before > 0 && (script[before - 1] == ' ' || script[before - 1] == '\t')) --before;
      const bool atLineStart = before == 0 || script[before - 1] == '\n' || script[before - 1] == '\r';
      const std::string alone =
          std::string(atLineStart ? "SELECT 0;\n" : "SELECT 0;") + std::string(statement.text) + ";\n";
      const auto again = db::splitStatements(alone);
      if (again.size() != 2 || again[1].text != statements[i].text) fail("statement is not cut the same alone", script);
    }
  }
  return 0;
}
