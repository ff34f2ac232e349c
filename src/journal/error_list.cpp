#include "journal/error_list.h"

#include "sysutil/text_helpers.h"

namespace journal {

void ErrorList::addEntry(std::string_view message) {
  addLine(kSeparator);
  addLine(message);
}

void ErrorList::addEntry(std::string_view firstLine, std::string_view secondLine) {
  addLine(kSeparator);
  addLine(firstLine);
  addLine(secondLine);
}

void ErrorList::addLine(std::string_view text) {
  // Messages of the server or the system may carry their own line breaks; the
  // list, its export and the run log must hold them as separate lines. A break
  // at the very end starts no further line.
  std::size_t start = 0;
  while (true) {
    const std::size_t lineBreak = text.find_first_of("\r\n", start);
    if (lineBreak == std::string_view::npos) {
      if (start < text.size() || start == 0) lines_.emplace_back(text.substr(start));
      return;
    }
    lines_.emplace_back(text.substr(start, lineBreak - start));
    start = lineBreak + 1;
    if (text[lineBreak] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

std::string ErrorList::text() const {
  std::string result;
  for (const std::string& line : lines_) {
    result += line;
    result += "\r\n";
  }
  return result;
}

bool ErrorList::isEmptyTrimmed() const { return sysutil::trimmed(text()).empty(); }

}  // namespace journal
