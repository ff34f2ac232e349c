#include "gui/message_box.h"

#include <QPushButton>

#include "gui/style.h"

namespace gui {
namespace {

QMessageBox::Icon iconOf(window::MessageIcon icon) {
  switch (icon) {
    case window::MessageIcon::Error: return QMessageBox::Critical;
    case window::MessageIcon::Warning: return QMessageBox::Warning;
    case window::MessageIcon::Information: break;
  }
  return QMessageBox::Information;
}

QMessageBox::StandardButtons buttonsOf(window::MessageButtons buttons) {
  return buttons == window::MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
}

}  // namespace

UpdaterMessageBox::UpdaterMessageBox(const window::MessageBox& box, QWidget* owner)
    : QMessageBox(iconOf(box.icon), QString::fromStdString(box.title), QString::fromStdString(box.text),
                  buttonsOf(box.buttons), owner),
      buttons_(box.buttons),
      noIsDefault_(box.noIsDefault && box.buttons == window::MessageButtons::YesNo) {
  setObjectName(QStringLiteral("MessageBox"));
  setFont(tahoma(13));
  setDefaultButtons();
}

void UpdaterMessageBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);
  // The button box picks a default button of its own when it is shown.
  setDefaultButtons();
}

void UpdaterMessageBox::setDefaultButtons() {
  for (QAbstractButton* button : buttons()) {
    if (auto* pushButton = qobject_cast<QPushButton*>(button)) {
      pushButton->setAutoDefault(false);
      pushButton->setDefault(false);
    }
  }
  if (noIsDefault_) {
    if (auto* no = qobject_cast<QPushButton*>(button(QMessageBox::No))) {
      no->setDefault(true);
      no->setFocus();
    }
  }
}

window::Answer UpdaterMessageBox::answer() const {
  if (buttons_ == window::MessageButtons::Ok) return window::Answer::Ok;
  return standardButton(clickedButton()) == QMessageBox::Yes ? window::Answer::Yes : window::Answer::No;
}

window::Answer showMessageBox(const window::MessageBox& box, QWidget* owner) {
  UpdaterMessageBox messageBox(box, owner);
  messageBox.exec();
  return messageBox.answer();
}

}  // namespace gui
