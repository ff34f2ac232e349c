// The error list `mErros` of a run: lines of text, each entry a separator line
// of 41 hyphens and one or two message lines. Whether it is empty decides the
// run's result.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace journal {

class ErrorList {
 public:
  static constexpr std::string_view kSeparator = "-----------------------------------------";

  // The separator followed by the message line(s).
  void addEntry(std::string_view message);
  void addEntry(std::string_view firstLine, std::string_view secondLine);
  // Adds a text as the memo does: line breaks inside it start new lines.
  void addLine(std::string_view text);
  void clear() { lines_.clear(); }

  const std::vector<std::string>& lines() const { return lines_; }
  // The memo's text: every line followed by CR LF.
  std::string text() const;
  // True when nothing but blanks and line breaks is left (the run ended without errors).
  bool isEmptyTrimmed() const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace journal
