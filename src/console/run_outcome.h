// How an unattended run ended, read from the journal the way the operator reads
// the window: the finishing phase's last row tells success or errors; without
// it the run stopped before the finishing phase.
#pragma once

#include "journal/journal.h"

namespace console {

enum class RunOutcome {
  Success = 0,     // "Finalizada (COM SUCESSO)"
  WithErrors = 1,  // "Finalizada (COM ERROS)"
  Stopped = 2,     // no finished row: the run stopped early
};

RunOutcome outcomeOf(const journal::Journal& TbAndamento);

inline int exitCodeOf(RunOutcome outcome) { return static_cast<int>(outcome); }

}  // namespace console
