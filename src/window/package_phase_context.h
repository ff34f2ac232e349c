// What a package phase of an update run touches besides the steps it runs,
// whether the packages come from the release server or from the drive.
#pragma once

#include "sysutil/drive_map.h"
#include "window/control.h"
#include "window/fields.h"
#include "window/package_catalogue.h"
#include "window/step_context.h"

namespace window {

class WindowState;

// The steps' context, the catalogue the phase walks, the fields that choose
// the packages and carry the operator's stop, the updater's own location (no
// record may point at it) and the cancel button the phase offers.
struct PackagePhaseContext {
  StepContext step;
  Control& BtnCancelar;
  PackageCatalogue& cdsArquivosAtualizar;
  Fields& fields;
  const sysutil::ProgramLocation& program;
};

PackagePhaseContext packagePhaseContext(WindowState& state);

}  // namespace window
