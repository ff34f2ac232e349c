// The switches of the unattended mode ("/Automatico" and its companions) and
// its help text ("/?").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/startup_texts.h"

namespace console {

inline constexpr const char* kUnattendedSwitch = "/Automatico";
inline constexpr const char* kHelpSwitch = "/?";
inline constexpr const char* kYesSwitch = "/Sim";
inline constexpr const char* kExportSwitch = "/Exportar=";
// The window's switch, read here only to say that this mode ignores it.
using app::texts::kBackgroundSwitch;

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
