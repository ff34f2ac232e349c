#include "release/release_check.h"

#include <exception>

#include "release/background_results.h"
#include "release/catalogue_filling.h"
#include "release/drive_scripts.h"
#include "release/portal_connection.h"
#include "release/release_check_texts.h"
#include "sysutil/text_helpers.h"
#include "window/message_boxes.h"

namespace release {
namespace {

std::string sixDigits(const std::string& version) { return sysutil::CompletaStringsEsquerda(version, "0", 6); }

}  // namespace

StepResult ReleaseCheck::consultPortal() {
  row_.reset();
  try {
    connectToPortal(window::stepContext(state_), {state_.ConexaoExterna, state_.LConfiguracoes, state_.settings},
                    state_.fields.ConectadoRemoto);
  } catch (const std::exception&) {
    // The connector's message names the account and the address: it is not shown.
    if (!releaseServerSelected(state_.controls)) return StepResult::GoOn;
    stopWith(texts::kPortalUnreachable);
    return StepResult::Stop;
  }
  if (!state_.ConexaoExterna.isOpen()) return StepResult::GoOn;

  row_ = readReleaseRow(state_.ConexaoExterna, state_.fields.CodigoCliente);
  if (!row_) {
    state_.ConexaoExterna.close();
    stopWith(texts::kNoReleaseBefore + sysutil::CompletaStringsEsquerda(state_.fields.CodigoCliente, "0", 3) +
             texts::kNoReleaseAfter);
    return StepResult::Stop;
  }
  state_.fields.ScriptsRodar = scriptLines(row_->ScriptRodar);
  return StepResult::GoOn;
}

void ReleaseCheck::prepareCatalogueAndReleasedVersion() {
  // An empty table leaves `BaixouListaArq` unset, which the built-in list below looks at.
  if (portalAnswered() && !backgroundResultsKept(state_.fields)) {
    static_cast<void>(
        fillCatalogueFromPortal(state_.ConexaoExterna, state_.cdsArquivosAtualizar, state_.fields.BaixouListaArq));
  }
  setReleasedVersion();
  if (!releaseServerSelected(state_.controls) && !state_.fields.BaixouListaArq) {
    fillCatalogueFromBuiltInList(state_.LConfiguracoes, state_.settings, state_.cdsArquivosAtualizar);
  }
}

void ReleaseCheck::setReleasedVersion() {
  window::Fields& f = state_.fields;
  if (releaseServerSelected(state_.controls)) {
    if (!row_) return;
    f.VersaoLiberado = row_->versao_bd;
  } else {
    const int firstMissing = searchDriveScripts(f, state_.files, state_.program);
    f.VersaoLiberado = sixDigits(std::to_string(f.BaixouScripts ? firstMissing - 1 : firstMissing));
  }
  state_.controls.LbVersaoLiberada.caption = sixDigits(f.VersaoLiberado);
}

void ReleaseCheck::stopWith(const std::string& text) {
  state_.mErros.addEntry(text);
  state_.show(window::errorBox(text));
  state_.controls.PnGridAndamento.enabled = true;
}

}  // namespace release
