#include "gui/journal_icons.h"

#include "journal/journal_row.h"

namespace gui {

std::optional<JournalIcon> situacaoIcon(std::string_view Situacao) {
  if (Situacao == journal::situacao::Sucesso) return JournalIcon{QStringLiteral("sucesso"), 0};
  if (Situacao == journal::situacao::Falha) return JournalIcon{QStringLiteral("falha"), 0};
  return std::nullopt;
}

std::optional<JournalIcon> tipoIcon(std::string_view Tipo) {
  for (const std::string_view kind : journal::tipo::all) {
    if (Tipo != kind) continue;
    const int xOffset = (kind == journal::tipo::lixeira || kind == journal::tipo::fechando) ? 1 : 0;
    // The pictures are named after the kinds they stand for.
    return JournalIcon{QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())), xOffset};
  }
  return std::nullopt;
}

}  // namespace gui
