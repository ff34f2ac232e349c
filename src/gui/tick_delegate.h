// Draws the selection dialog's tick column: a check box centred in the cell
// (shrunk by one pixel on each side), on the row's own background.
#pragma once

#include <QStyledItemDelegate>

namespace gui {

class TickDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Ticks change only by a click the dialog handles, never by the view itself.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace gui
