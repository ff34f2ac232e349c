// Keeps widgets in step with the controls model: each binding remembers what
// it last applied, so a sync (run on every message pass) touches only what
// changed.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "window/control.h"

class QAbstractButton;
class QGroupBox;
class QLabel;
class QProgressBar;

namespace gui {

class ControlSync {
 public:
  // Caption, font colour, enabled, visible, hint.
  void bindLabel(QLabel* label, const window::Control& control);
  // The same, plus the check mark of a checkable button; a white caption gets a
  // dark face to stand on.
  void bindButton(QAbstractButton* button, const window::Control& control);
  // Title as caption.
  void bindGroupBox(QGroupBox* box, const window::Control& control);
  // Position and maximum.
  void bindProgressBar(QProgressBar* bar, const window::Control& control);
  // Enabled, visible and hint only.
  void bindWidget(QWidget* widget, const window::Control& control);

  void sync();

 private:
  enum class Kind { Label, Button, GroupBox, ProgressBar, Plain };
  struct Binding {
    QPointer<QWidget> widget;
    const window::Control* control;
    Kind kind;
    QColor standardColor;
    QColor standardFace;
    std::optional<window::Control> applied;
  };

  void bind(QWidget* widget, const window::Control& control, Kind kind);
  static void apply(Binding& binding);

  std::vector<Binding> bindings_;
};

}  // namespace gui
