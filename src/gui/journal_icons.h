// Which picture the journal grid draws for a row's status and kind, and where
// in the cell: the recycle bin and the padlock sit one pixel further right.
#pragma once

#include <QString>
#include <optional>
#include <string_view>

namespace gui {

struct JournalIcon {
  QString name;     // picture name, see pictures.h
  int xOffset = 0;  // pixels right of the cell's left edge
};

// "Sucesso" and "Falha" only; an open row (empty status) has none.
std::optional<JournalIcon> situacaoIcon(std::string_view Situacao);
// The ten kinds of the journal, compared exactly; any other kind has none.
std::optional<JournalIcon> tipoIcon(std::string_view Tipo);

inline constexpr int kJournalIconSize = 16;

}  // namespace gui
