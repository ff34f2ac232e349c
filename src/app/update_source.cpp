#include "app/update_source.h"

#include "window/installation_paths.h"

namespace app {

void preselectUpdateSource(window::WindowState& state) {
  auto& c = state.controls;
  const auto& f = state.fields;

  // The drive beside the updater carries the first script a run would execute.
  const bool driveHasNextScript = state.files.fileExists(f.vPathBuscar + f.vStringUtils);
  const bool fromDrive = driveHasNextScript && !f.SegundoPlano;
  c.RbBuscaUnidadeLocal.checked = fromDrive;
  c.RbBuscaServidorZoz.checked = !fromDrive;

  // Started from the installation's own drive: only a validation machine may use the drive mode.
  if (state.program.drive == "C:" && !state.files.fileExists(window::paths::kValidationMarker)) {
    c.RbBuscaServidorZoz.checked = true;
    c.RbBuscaUnidadeLocal.checked = false;
    c.RbBuscaUnidadeLocal.enabled = false;
    c.RbBuscaServidorZoz.enabled = true;
  }
}

}  // namespace app
