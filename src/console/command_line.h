// The switches of the unattended mode ("/Automatico" and its companions) and
// its help text ("/?").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace console {

inline constexpr const char* kUnattendedSwitch = "/Automatico";
inline constexpr const char* kHelpSwitch = "/?";
inline constexpr const char* kBackgroundSwitch = "/SegundoPlano";

struct ConsoleOptions {
  bool help = false;
  bool answerYes = false;                 // "/Sim": questions are answered Yes instead of No
  std::optional<std::string> exportFile;  // "/Exportar=<arquivo>": the journal is saved there after the run
  bool backgroundIgnored = false;         // "/SegundoPlano" was given: this mode has no notification area
  std::string problem;                    // a switch not understood; empty when all were
};

// True when the command line asks for the console instead of the window.
bool wantsConsole(const std::vector<std::string>& arguments);

// `arguments` without the program's name. Switches are matched without regard to case.
ConsoleOptions parseConsoleOptions(const std::vector<std::string>& arguments);

std::string helpText(const std::string& programName);

}  // namespace console
