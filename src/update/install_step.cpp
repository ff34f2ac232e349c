#include "update/install_step.h"

#include <exception>

#include "journal/journal_row.h"
#include "sysutil/refusal_reason.h"
#include "update/package_install_texts.h"

namespace update {

bool guardedStep(window::WindowState& state, const std::function<bool()>& step) {
  try {
    return step();
  } catch (const std::exception& error) {
    const std::string status = state.controls.LbGeral.caption;
    state.TbAndamento.discardOpenRow();
    state.TbAndamento.addInstant(journal::tipo::atencao, status,
                                 install_texts::kErrorLocation + std::string(error.what()), journal::situacao::Falha);
    state.mErros.addEntry(status + install_texts::kStepFailed + error.what());
    return false;
  }
}

void failStep(window::WindowState& state, const std::string& entry) {
  state.mErros.addEntry(entry);
  state.TbAndamento.close(journal::situacao::Falha);
}

std::string withRefusalReason(const window::WindowState& state, const std::string& entry, const std::string& path) {
  const std::string reason = sysutil::refusalReason(state.files, path);
  return reason.empty() ? entry : entry + install_texts::kReasonSeparator + reason;
}

}  // namespace update
