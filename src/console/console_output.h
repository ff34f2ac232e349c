// Standard output of the unattended mode: whole lines, plus on a terminal one
// live line (the progress display) that is redrawn in place below them.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace console {

class ConsoleOutput {
 public:
  // `terminal`: the output is a terminal that understands carriage return and
  // "erase to end of line"; `width` its columns (the live line is cut to fit).
  ConsoleOutput(std::ostream& out, bool terminal, std::size_t width = 80);

  bool isTerminal() const { return terminal_; }

  // A line of its own, printed above the live line.
  void printLine(std::string_view text);

  // Terminal only: replaces the live line and draws it when it changed.
  void setLiveLine(std::string_view text);

  // Takes the live line off the screen while something else writes there
  // (a message box on standard error); the next line or change draws it again.
  void clearLiveLine();

  // Takes the live line away for good: the work it followed is over.
  void dropLiveLine();

  // Hands what was printed to the stream's destination now.
  void flush() { out_.flush(); }

 private:
  void drawLiveLine();

  std::ostream& out_;
  bool terminal_;
  std::size_t width_;
  std::string live_;
  bool liveShown_ = false;
};

// True when the file descriptor is a terminal; its width in columns (80 when unknown).
bool isTerminal(int fd);
std::size_t terminalWidth(int fd);

}  // namespace console
