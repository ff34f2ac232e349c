// The unattended mode: one update run without the window, for technicians and
// scripts. The same window object as the Qt skin (start-up, run, journal, error
// list, run log, database updates), shown through a ConsoleView.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace console {

// The program's entry for "/Automatico" and "/?": returns the exit code
// (0 "COM SUCESSO", 1 "COM ERROS", 2 stopped before the finishing phase).
int runUnattended(int argc, char* argv[]);

// Where the mode writes: standard output (a terminal of `width` columns or
// not) and standard error.
struct ConsoleStreams {
  std::ostream& out;
  std::ostream& err;
  bool terminal = false;
  std::size_t width = 80;
};

// The same with the streams given; `arguments` include the program's name.
// `applicationTitle` names the single-copy guard.
int runUnattended(const std::vector<std::string>& arguments, const ConsoleStreams& streams,
                  const std::string& applicationTitle);

}  // namespace console
