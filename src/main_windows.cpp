// Program entry of `RADOvidadevoze.exe` on Windows: "/Automatico" and "/?" run
// the unattended mode on the console; any other start opens the window, runs
// its start-up and then the message loop until the program is told to end.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/console_output.h"
#include "console/unattended.h"
#include "sysutil/clock.h"
#include "sysutil/drive_map.h"
#include "sysutil/files.h"
#include "sysutil/program_name.h"
#include "window/application_title.h"
#include "wingui/main_window.h"

namespace {

// The arguments as the user typed them, in UTF-8: the C runtime's argv holds them in
// the ANSI code page, which cannot hold every name.
std::vector<std::string> commandLineArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    if (length > 1) ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), length, nullptr, nullptr);
    arguments.push_back(std::move(argument));
  }
  ::LocalFree(wide);
  return arguments;
}

// The program is a window program: started from a console without its output
// redirected, the unattended mode writes to that console.
void reachConsole() {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  std::FILE* ignored = nullptr;
  (void)freopen_s(&ignored, "CONOUT$", "w", stdout);
  (void)freopen_s(&ignored, "CONOUT$", "w", stderr);
  std::cout.clear();
  std::cerr.clear();
}

int runUnattended(const std::vector<std::string>& arguments) {
  reachConsole();
  // The console shows UTF-8 as it is written.
  ::SetConsoleOutputCP(CP_UTF8);
  return console::runUnattended(arguments, {std::cout, std::cerr, console::isTerminal(1), console::terminalWidth(1)},
                                std::string(window::kApplicationTitle));
}

int runWindow(const std::vector<std::string>& arguments) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS |
                                                                        ICC_TAB_CLASSES | ICC_BAR_CLASSES |
                                                                        ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);

  sysutil::SystemClock clock;
  const sysutil::DriveMap drives = sysutil::DriveMap::fromEnvironment();
  window::Platform platform{clock, sysutil::Files(drives), drives.programLocation(sysutil::runningExecutable())};
  wingui::MainWindow form(std::move(platform), window::kApplicationTitle);

  form.updater().FormCreate(arguments, form.screenSize());
  form.syncFromModel();
  // In background mode the start-up's timer hides the window in the notification area at once.
  if (!form.endRequested()) form.show();
  form.runMessageLoop();
  // As in the unattended mode, the exit code is the result of the run: 0 when it
  // ended "COM SUCESSO", 1 "COM ERROS", 2 when none finished (start-up failed,
  // a run stopped early, or the window was closed without one).
  return window::exitCodeOf(form.updater().state().runOutcome);
}

}  // namespace

int main() {
  const std::vector<std::string> arguments = commandLineArguments();
  if (console::wantsConsole(arguments)) return runUnattended(arguments);
  return runWindow(arguments);
}
