#include "gui/tick_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace gui {

void TickDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QRect area = option.rect.adjusted(1, 1, -1, -1);
  const QVariant background = index.data(Qt::BackgroundRole);
  if (option.state.testFlag(QStyle::State_Selected)) {
    painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
  } else if (background.canConvert<QColor>()) {
    painter->fillRect(option.rect, background.value<QColor>());
  }

  QStyleOptionButton box;
  box.palette = option.palette;
  QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget),
                        style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, option.widget));
  box.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator.boundedTo(area.size()), area);
  box.state = QStyle::State_Enabled;
  box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

bool TickDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) {
  return false;
}

}  // namespace gui
