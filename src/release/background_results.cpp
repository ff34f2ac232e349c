#include "release/background_results.h"

namespace release {

bool backgroundResultsKept(const window::Fields& fields) { return fields.SegundoPlano && fields.BaixouListaArq; }

void forgetBackgroundResults(window::Fields& f, window::PackageCatalogue& cdsArquivosAtualizar) {
  f.SegundoPlano = false;
  f.BaixouScripts = false;
  f.BaixouListaArq = false;
  for (window::PackageRecord& record : cdsArquivosAtualizar.records()) {
    if (record.Baixou2Plano == window::kTrue) record.Baixou2Plano = window::kFalse;
  }
}

}  // namespace release
