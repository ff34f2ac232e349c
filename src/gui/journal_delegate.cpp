#include "gui/journal_delegate.h"

#include <QPainter>

#include "gui/journal_icons.h"
#include "gui/journal_model.h"
#include "gui/pictures.h"
#include "gui/style.h"

namespace gui {

void JournalDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int column = index.column();
  if (column != JournalModel::Sit && column != JournalModel::Tp) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  painter->fillRect(option.rect, colors::windowBackground);
  const QString name = index.data(JournalModel::IconNameRole).toString();
  if (name.isEmpty()) return;
  const int xOffset = index.data(JournalModel::IconOffsetRole).toInt();
  const QPixmap pixmap = picture(name, {kJournalIconSize, kJournalIconSize});
  painter->drawPixmap(option.rect.topLeft() + QPoint(xOffset, 0), pixmap);
}

}  // namespace gui
