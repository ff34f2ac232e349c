#include "window/package_selection.h"

#include "window/fields.h"

namespace window {

bool isTicked(const std::string& marcado) {
  if (marcado.empty()) return false;
  const char first = marcado.front();
  return first == 'T' || first == 't' || first == 'Y' || first == 'y';
}

void togglePackage(PackageCatalogue& catalogue, std::size_t row) {
  auto& records = catalogue.records();
  if (row >= records.size()) return;
  std::string& marcado = records[row].marcado;
  marcado = marcado == kTrue ? kFalse : kTrue;
}

void setAllPackages(PackageCatalogue& catalogue, bool checked) {
  for (auto& record : catalogue.records()) record.marcado = checked ? kTrue : kFalse;
}

}  // namespace window
