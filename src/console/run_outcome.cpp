#include "console/run_outcome.h"

#include "console/console_texts.h"

namespace console {

RunOutcome outcomeOf(const journal::Journal& TbAndamento) {
  const auto& rows = TbAndamento.rows();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    if (row->AcaoExecutada != texts::kFinishedRow) continue;
    // A finished row left open means the finishing phase itself broke off.
    if (row->LocalSalvamento == texts::kFinishedWithSuccess) return RunOutcome::Success;
    if (row->LocalSalvamento == texts::kFinishedWithErrors) return RunOutcome::WithErrors;
    return RunOutcome::Stopped;
  }
  return RunOutcome::Stopped;
}

}  // namespace console
