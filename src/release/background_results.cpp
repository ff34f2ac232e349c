#include "release/background_results.h"

namespace release {

bool backgroundResultsKept(const window::Fields& fields) { return fields.SegundoPlano && fields.BaixouListaArq; }

void forgetBackgroundResults(window::WindowState& state) {
  window::Fields& f = state.fields;
  f.SegundoPlano = false;
  f.BaixouScripts = false;
  f.BaixouListaArq = false;
  for (window::PackageRecord& record : state.cdsArquivosAtualizar.records()) {
    if (record.Baixou2Plano == window::kTrue) record.Baixou2Plano = window::kFalse;
  }
}

}  // namespace release
