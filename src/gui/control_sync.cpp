#include "gui/control_sync.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>

#include "gui/style.h"

namespace gui {
namespace {

QPalette::ColorRole textRole(QWidget* widget) {
  return qobject_cast<QAbstractButton*>(widget) ? QPalette::ButtonText : QPalette::WindowText;
}

int clampToInt(std::int64_t value) {
  // QProgressBar counts in int; byte counts of large transfers are scaled down together.
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

void ControlSync::bindLabel(QLabel* label, const window::Control& control) { bind(label, control, Kind::Label); }
void ControlSync::bindButton(QAbstractButton* button, const window::Control& control) {
  bind(button, control, Kind::Button);
}
void ControlSync::bindGroupBox(QGroupBox* box, const window::Control& control) { bind(box, control, Kind::GroupBox); }
void ControlSync::bindProgressBar(QProgressBar* bar, const window::Control& control) {
  bind(bar, control, Kind::ProgressBar);
}
void ControlSync::bindWidget(QWidget* widget, const window::Control& control) { bind(widget, control, Kind::Plain); }

void ControlSync::bind(QWidget* widget, const window::Control& control, Kind kind) {
  Binding binding{widget, &control, kind, widget->palette().color(textRole(widget)),
                  widget->palette().color(QPalette::Button), std::nullopt};
  apply(binding);
  bindings_.push_back(std::move(binding));
}

void ControlSync::sync() {
  for (auto& binding : bindings_) apply(binding);
}

void ControlSync::apply(Binding& binding) {
  QWidget* widget = binding.widget;
  if (!widget) return;
  const window::Control& now = *binding.control;
  const window::Control* before = binding.applied ? &*binding.applied : nullptr;
  auto changed = [before](auto member, const window::Control& current) {
    return !before || before->*member != current.*member;
  };

  if (changed(&window::Control::caption, now)) {
    const QString caption = QString::fromStdString(now.caption);
    switch (binding.kind) {
      case Kind::Label: static_cast<QLabel*>(widget)->setText(caption); break;
      case Kind::Button: static_cast<QAbstractButton*>(widget)->setText(caption); break;
      case Kind::GroupBox: static_cast<QGroupBox*>(widget)->setTitle(caption); break;
      case Kind::ProgressBar:
      case Kind::Plain: break;
    }
  }
  if (binding.kind == Kind::Button) {
    // Against the widget itself: a click may have flipped it while the model said no.
    auto* button = static_cast<QAbstractButton*>(widget);
    if (button->isCheckable() && button->isChecked() != now.checked) {
      const QSignalBlocker quiet(button);
      button->setChecked(now.checked);
    }
  }
  if (binding.kind == Kind::ProgressBar &&
      (changed(&window::Control::position, now) || changed(&window::Control::maximum, now))) {
    auto* bar = static_cast<QProgressBar*>(widget);
    std::int64_t position = now.position;
    std::int64_t maximum = now.maximum;
    while (maximum > std::numeric_limits<int>::max()) {
      maximum /= 1024;
      position /= 1024;
    }
    bar->setMaximum(clampToInt(maximum));
    bar->setValue(std::min(clampToInt(position), bar->maximum()));
  }
  if (binding.kind != Kind::ProgressBar && binding.kind != Kind::Plain && changed(&window::Control::fontColor, now)) {
    QPalette palette = widget->palette();
    const QColor color = fontColor(now.fontColor, binding.standardColor);
    // A disabled control keeps the style's grey caption.
    palette.setColor(QPalette::Active, textRole(widget), color);
    palette.setColor(QPalette::Inactive, textRole(widget), color);
    if (binding.kind == Kind::Button) {
      // The style draws its border, hover and pressed shades from this colour, so
      // the button still looks and behaves as one under a white caption.
      const QColor face = buttonFace(now.fontColor, binding.standardFace);
      palette.setColor(QPalette::Active, QPalette::Button, face);
      palette.setColor(QPalette::Inactive, QPalette::Button, face);
    }
    widget->setPalette(palette);
  }
  if (changed(&window::Control::enabled, now)) widget->setEnabled(now.enabled);
  if (changed(&window::Control::visible, now)) widget->setVisible(now.visible);
  if (changed(&window::Control::hint, now)) widget->setToolTip(QString::fromStdString(now.hint));
  binding.applied = now;
}

}  // namespace gui
