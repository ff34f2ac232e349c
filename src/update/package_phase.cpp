#include "update/package_phase.h"

#include "release/catalogue_filling.h"
#include "release/step_result.h"
#include "update/drive_install_phase.h"
#include "update/fetch_phase.h"
#include "update/package_install_phase.h"
#include "window/package_phase_context.h"

namespace update {

void installPackages(window::WindowState& state, Archiver& archiver, const FetchedPackages& fetched,
                     const release::ReleaseTrust& trust) {
  if (installsFromReleaseServer(state.controls, state.fields)) {
    PackageInstallPhase(window::packagePhaseContext(state), archiver, fetched).run();
    return;
  }
  // Without the portal's table nothing names the packages; the drive carries
  // those of the built-in list, as in a run from the drive itself.
  if (!state.fields.BaixouListaArq && state.cdsArquivosAtualizar.size() == 0) {
    release::fillCatalogueFromBuiltInList(state.LConfiguracoes, state.settings, state.cdsArquivosAtualizar);
  }
  DriveInstallPhase(window::packagePhaseContext(state), archiver, state.view, trust).run();
}

}  // namespace update
