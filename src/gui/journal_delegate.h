// Draws the journal grid's cells: the "Sit" and "Tp" cells as a picture on
// white at the cell's top-left corner (never text), the others as usual.
#pragma once

#include <QStyledItemDelegate>

namespace gui {

class JournalDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace gui
