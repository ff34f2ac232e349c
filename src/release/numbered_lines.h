// The lines of the maker's small text files (the trusted key file, a minisign
// signature, the release manifest), numbered for the messages about them.
#pragma once

#include <string_view>
#include <vector>

namespace release {

struct NumberedLine {
  int number = 0;  // from 1
  std::string_view text;
};

// Lines end with LF or CR LF; the line end is not part of the text, and a text
// that ends with one has no empty line after it. A UTF-8 byte-order mark at the
// start (an editor on Windows may write one) is dropped.
std::vector<NumberedLine> numberedLines(std::string_view text);

// True for a line of blanks (spaces, tabs) only, or none.
bool isBlankLine(std::string_view line);

}  // namespace release
