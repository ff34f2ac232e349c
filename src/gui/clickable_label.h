// A label that reports a left click (press and release on it), for the status
// line that stands in for the notification area's balloon.
#pragma once

#include <QLabel>

namespace gui {

class ClickableLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit ClickableLabel(QWidget* parent) : QLabel(parent) {}

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace gui
