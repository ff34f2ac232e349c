// Cuts a SQL script into the statements that are sent to the server one by
// one, as the suite's script files are written: `;` between statements,
// DELIMITER lines, and routine and trigger bodies written without DELIMITER.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace db {

struct Statement {
  std::string_view text;   // part of the script, without the delimiter and the comments around it
  std::size_t offset = 0;  // byte position of `text` in the script
  std::size_t line = 1;    // line (from 1) on which `text` starts
};

// Never fails: unterminated quotes or comments end at the end of the script.
// Quotes follow the server's default mode (backslash escapes and doubled quotes).
// `/*! ... */` and `/*M! ... */` are SQL for the server and stay in the text.
std::vector<Statement> splitStatements(std::string_view script);

}  // namespace db
