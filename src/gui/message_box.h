// The updater's message boxes on the screen: owned by the main window, with
// icon, title, text and Qt's own (translated) buttons, and no default button,
// so Enter confirms nothing; a box that says so has No as its default.
#pragma once

#include <QMessageBox>

#include "window/view.h"

namespace gui {

class UpdaterMessageBox final : public QMessageBox {
  Q_OBJECT

 public:
  UpdaterMessageBox(const window::MessageBox& box, QWidget* owner);

  // The answer as the updater reads it (a closed question counts as No).
  window::Answer answer() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void setDefaultButtons();

  window::MessageButtons buttons_;
  bool noIsDefault_;
};

// Shows the box modally and returns the operator's answer.
window::Answer showMessageBox(const window::MessageBox& box, QWidget* owner);

}  // namespace gui
