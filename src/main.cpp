// Program entry of `RADOvidadevoze`: the Qt application, the main window and
// its start-up, then the event loop until the program is told to end.
#include <QApplication>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/unattended.h"
#include "gui/application_setup.h"
#include "gui/main_form.h"
#include "sysutil/clock.h"
#include "sysutil/drive_map.h"
#include "sysutil/files.h"
#include "window/application_title.h"

// In the sanitizer build: fontconfig keeps its cache and libdbus (reached by
// Qt's platform theme under X) its connection data until the process ends,
// which is no leak of ours and must not turn a run's result into a failure.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

int main(int argc, char* argv[]) {
  // "/Automatico" and "/?" run on the console before anything of Qt exists: they need no display.
  if (console::wantsConsole({argv, argv + argc})) return console::runUnattended(argc, argv);

  QApplication application(argc, argv);
  gui::prepareApplication(application, QString::fromUtf8(window::kApplicationTitle));

  sysutil::SystemClock clock;
  const sysutil::DriveMap drives = sysutil::DriveMap::fromEnvironment();
  window::Platform platform{clock, sysutil::Files(drives), drives.programLocation(sysutil::runningExecutable())};
  gui::MainForm form(std::move(platform), window::kApplicationTitle);

  const std::vector<std::string> arguments(argv, argv + argc);
  form.updater().FormCreate(arguments, form.screenSize());
  form.syncFromModel();
  if (!form.endRequested()) form.show();
  form.runEventLoop();
  // As in the unattended mode, the exit code is the result of the run: 0 when it
  // ended "COM SUCESSO", 1 "COM ERROS", 2 when none finished (start-up failed,
  // a run stopped early, or the window was closed without one).
  return window::exitCodeOf(form.updater().state().runOutcome);
}
