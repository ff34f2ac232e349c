// A journal row, and perhaps an error entry, from work done before a run could
// hold them (start-up finishing a replace that was cut off): the next run
// begins with them.
#pragma once

#include <string>
#include <vector>

#include "journal/error_list.h"

namespace window {

struct DeferredRow {
  std::string Tipo;
  std::string AcaoExecutada;
  std::string LocalSalvamento;
  std::string Situacao;
  std::string errorEntry;  // none when empty
};

// The rows' error entries, added to a run's error list as it starts.
void addErrorEntries(const std::vector<DeferredRow>& rows, journal::ErrorList& mErros);

}  // namespace window
