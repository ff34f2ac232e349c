// How the last update run ended: set where it is decided (the finishing phase
// ends it with or without errors; any other end is a stop) and read by the
// skins, the console and the program's exit code.
#pragma once

namespace window {

enum class RunOutcome {
  Success = 0,     // "Finalizada (COM SUCESSO)"
  WithErrors = 1,  // "Finalizada (COM ERROS)"
  Stopped = 2,     // the run stopped before the end of its finishing phase, or none ran
};

inline int exitCodeOf(RunOutcome outcome) { return static_cast<int>(outcome); }

}  // namespace window
