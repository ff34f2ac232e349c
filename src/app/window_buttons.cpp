#include "app/window_buttons.h"

#include "app/window_button_texts.h"
#include "journal/journal_export.h"
#include "sysutil/text_file.h"

namespace app {
namespace {

using button_texts::kCloseQuestion;
using button_texts::kCloseTitle;

}  // namespace

void WindowButtons::BtnCancelarClick() {
  state_.fields.vCancelar = 1;
  state_.controls.BtnCancelar.enabled = false;
}

void WindowButtons::BtnFecharClick() {
  if (state_.show(window::questionBox(kCloseQuestion, kCloseTitle)) == window::Answer::No) return;
  if (!state_.runInProgress) {
    state_.requestTerminate();
    return;
  }
  // Before the closing phase nothing of the suite was touched: ending here
  // leaves it as it was. Later, never end in the middle of a step: the run
  // ends the program once it has stopped.
  if (!state_.closingPhaseStarted) state_.endAtOnce();
  state_.fields.vCancelar = 1;
  state_.endWhenRunStops = true;
}

void WindowButtons::operatorStopRequest() {
  if (!state_.runInProgress || !state_.closingPhaseStarted) state_.endAtOnce();
  state_.fields.vCancelar = 1;
  state_.controls.BtnCancelar.enabled = false;
}

void WindowButtons::BtnSalvarClick() {
  if (state_.TbAndamento.empty()) {
    state_.show(window::errorBox(std::string(journal::kNoJournalToExportMessage)));
    return;
  }
  const auto lines =
      journal::journalExportLines(state_.TbAndamento, state_.mErros, state_.clock, state_.fields.NomeTerminal);
  state_.TbAndamento.moveToLast();
  const auto chosen = state_.view.chooseSaveFile(std::string(journal::kExportDialogTitle),
                                                 std::string(journal::kExportDefaultExtension));
  if (!chosen) return;
  try {
    sysutil::writeTextLines(*chosen, lines);
  } catch (const std::exception& error) {
    state_.show(window::errorBox(error.what()));
  }
}

}  // namespace app
