#include "window/deferred_row.h"

namespace window {

void addErrorEntries(const std::vector<DeferredRow>& rows, journal::ErrorList& mErros) {
  for (const auto& row : rows) {
    if (!row.errorEntry.empty()) mErros.addEntry(row.errorEntry);
  }
}

}  // namespace window
