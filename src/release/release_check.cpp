#include "release/release_check.h"

#include <exception>

#include "release/background_results.h"
#include "release/catalogue_filling.h"
#include "release/drive_scripts.h"
#include "release/portal_connection.h"
#include "release/release_check_texts.h"
#include "sysutil/text_helpers.h"
#include "window/window_state.h"

namespace release {
namespace {

std::string sixDigits(const std::string& version) { return sysutil::CompletaStringsEsquerda(version, "0", 6); }

}  // namespace

ReleaseCheckContext releaseCheckContext(window::WindowState& state) {
  return {window::runWindow(state),
          {state.ConexaoExterna, state.LConfiguracoes, state.settings},
          state.cdsArquivosAtualizar,
          state.program};
}

StepResult ReleaseCheck::consultPortal() {
  row_.reset();
  try {
    connectToPortal(run_.step, context_.portal, run_.fields.ConectadoRemoto);
  } catch (const std::exception&) {
    // The connector's message names the account and the address: it is not shown.
    if (!releaseServerSelected(run_.controls)) return StepResult::GoOn;
    window::stopWithError(run_, texts::kPortalUnreachable);
    return StepResult::Stop;
  }
  if (!context_.portal.ConexaoExterna.isOpen()) return StepResult::GoOn;

  row_ = readReleaseRow(context_.portal.ConexaoExterna, run_.fields.CodigoCliente);
  if (!row_) {
    context_.portal.ConexaoExterna.close();
    window::stopWithError(run_, texts::kNoReleaseBefore +
                                    sysutil::CompletaStringsEsquerda(run_.fields.CodigoCliente, "0", 3) +
                                    texts::kNoReleaseAfter);
    return StepResult::Stop;
  }
  run_.fields.ScriptsRodar = scriptLines(row_->ScriptRodar);
  return StepResult::GoOn;
}

void ReleaseCheck::prepareCatalogueAndReleasedVersion() {
  // An empty table leaves `BaixouListaArq` unset, which the built-in list below looks at.
  if (portalAnswered() && !backgroundResultsKept(run_.fields)) {
    static_cast<void>(fillCatalogueFromPortal(context_.portal.ConexaoExterna, context_.cdsArquivosAtualizar,
                                              run_.fields.BaixouListaArq));
  }
  setReleasedVersion();
  if (!releaseServerSelected(run_.controls) && !run_.fields.BaixouListaArq) {
    fillCatalogueFromBuiltInList(context_.portal.LConfiguracoes, context_.portal.settings,
                                 context_.cdsArquivosAtualizar);
  }
}

void ReleaseCheck::setReleasedVersion() {
  window::Fields& f = run_.fields;
  if (releaseServerSelected(run_.controls)) {
    if (!row_) return;
    f.VersaoLiberado = row_->versao_bd;
  } else {
    const int firstMissing = searchDriveScripts(f, run_.step.files, context_.program);
    f.VersaoLiberado = sixDigits(std::to_string(f.BaixouScripts ? firstMissing - 1 : firstMissing));
  }
  run_.controls.LbVersaoLiberada.caption = sixDigits(f.VersaoLiberado);
}

}  // namespace release
