// What the background pre-download leaves for the one update run it announces:
// the catalogue with its `Baixou2Plano` marks, `BaixouListaArq`,
// `BaixouScripts`, and `SegundoPlano` still set when the phase went through.
#pragma once

#include "window/fields.h"
#include "window/package_catalogue.h"

namespace release {

// The pre-download went through in this process: the run keeps its catalogue
// and marks. `SegundoPlano` alone is only the switch; the catalogue it would
// keep exists once the phase has filled it from the portal.
bool backgroundResultsKept(const window::Fields& fields);

// The results serve one run: once it has ended, however, a second run in the
// same process starts from scratch.
void forgetBackgroundResults(window::Fields& fields, window::PackageCatalogue& cdsArquivosAtualizar);

}  // namespace release
