#include "app/window_buttons.h"

#include <filesystem>
#include <system_error>

#include "app/export_target.h"
#include "app/window_button_texts.h"
#include "journal/journal_export.h"
#include "sysutil/text_file.h"

namespace app {
namespace {

using button_texts::kCloseQuestion;
using button_texts::kCloseTitle;
using button_texts::kOwnFileChosen;
using button_texts::kOwnFileChosenEnd;
using button_texts::kOwnFileChosenPlace;
using button_texts::kReplaceQuestion;
using button_texts::kReplaceQuestionEnd;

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

bool WindowButtons::BtnSalvarClick() {
  if (state_.TbAndamento.empty()) {
    state_.show(window::errorBox(std::string(journal::kNoJournalToExportMessage)));
    return false;
  }
  const auto lines =
      journal::journalExportLines(state_.TbAndamento, state_.mErros, state_.clock, state_.fields.NomeTerminal);
  state_.TbAndamento.moveToLast();
  const auto chosen = state_.view.chooseSaveFile(std::string(journal::kExportDialogTitle),
                                                 std::string(journal::kExportDefaultExtension));
  if (!chosen) return false;
  if (const auto own = updaterPlaceChosen(state_.files, state_.program.executable, *chosen)) {
    state_.show(window::errorBox(kOwnFileChosen + *chosen + kOwnFileChosenPlace + *own + kOwnFileChosenEnd));
    return false;
  }
  const std::filesystem::path file = sysutil::hostPathOfText(*chosen);
  std::error_code missing;
  if (std::filesystem::exists(file, missing) &&
      state_.show(window::cautiousQuestionBox(kReplaceQuestion + *chosen + kReplaceQuestionEnd)) !=
          window::Answer::Yes) {
    return false;
  }
  try {
    sysutil::writeTextLines(file, lines);
    return true;
  } catch (const std::exception& error) {
    state_.show(window::errorBox(error.what()));
    return false;
  }
}

}  // namespace app
