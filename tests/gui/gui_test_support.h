// What the window tests share: one offscreen Qt application prepared as the
// program prepares it, a helper that acts on the next modal box or dialog, and
// screenshots for review.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/main_form.h"
#include "support/temp_installation.h"
#include "sysutil/clock.h"
#include "window/package_catalogue.h"

namespace guitest {

// The application of the test process, on the offscreen platform.
QApplication& testApplication();

// Runs `action` on the next modal window (message box, dialog) once it shows.
// A modal that is still open long after the action is closed with a failure,
// so a broken test fails instead of hanging.
void onNextModal(std::function<void(QWidget&)> action);

// The widget of the given object name inside `parent`; fails the test when missing.
template <typename Widget>
Widget* child(const QObject& parent, const char* name) {
  auto* found = parent.findChild<Widget*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << "no widget named " << name;
  return found;
}

// Saves the window as a PNG under the build tree's screenshots folder, with a
// drawn title bar carrying the window's caption (the offscreen platform has no
// frames). Returns the file written.
std::string saveScreenshot(QWidget& window, const std::string& name);

// A catalogue line as the selection dialog lists it.
struct PackageLine {
  const char* Arquivo;
  const char* ExePasta;
  const char* CaminhoLocal;
};

// Appends the lines to the catalogue in order, with the ids 1, 2, 3, ...
void appendPackages(window::PackageCatalogue& catalogue, const std::vector<PackageLine>& lines);

// A window that never ran its start-up, on a temporary installation.
class FormTest : public ::testing::Test {
 protected:
  FormTest();

  QApplication& application = testApplication();
  testsupport::TempInstallation installation;
  sysutil::VirtualClock clock;
  std::unique_ptr<gui::MainForm> form;
};

}  // namespace guitest
