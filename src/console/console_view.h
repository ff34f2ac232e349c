// The window's View on a console, for the unattended mode: message boxes go to
// standard error and questions get the answer chosen on the command line, the
// status line and progress bar are drawn on standard output, and the window's
// timers fire on the clock's time whenever messages are processed. A chosen
// Yes is given to the same question (title and text) at most three times,
// then No: a question asked in a loop, such as a failing download's "try
// again?", must not keep the run going for ever.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console_output.h"
#include "console/progress_display.h"
#include "sysutil/clock.h"
#include "window/timers.h"
#include "window/view.h"

namespace console {

class ConsoleView final : public window::View {
 public:
  // `questionAnswer`: what every Yes/No question gets (No unless the operator chose Yes).
  ConsoleView(ConsoleOutput& output, std::ostream& errors, const sysutil::Clock& clock, window::Answer questionAnswer);

  // Draws the status line and progress bar of these controls from now on.
  void showProgressOf(const window::Controls& controls);
  // Fires `handler` whenever `timer` is enabled and its interval has passed.
  void connectTimer(const window::Timer& timer, std::function<void()> handler);
  // Whenever messages are processed and `pending` says so, `handler` acts (the
  // operator's stop request arriving from outside).
  void connectStopRequest(std::function<bool()> pending, std::function<void()> handler);
  // The file the save dialog answers with (a host path); none cancels the dialog.
  void setSaveFile(std::optional<std::string> file) { saveFile_ = std::move(file); }

  // What the save dialog last answered.
  const std::optional<std::string>& chosenSaveFile() const { return chosenSaveFile_; }
  bool endRequested() const { return endRequested_; }
  // Why the work stopped, as far as the screen tells: the text of the last
  // message box, or the status line when it changed after that box.
  std::string lastWord() const;

  void processMessages() override;
  void repaintOnly() override;
  window::Answer showMessage(const window::MessageBox& box) override;
  std::optional<std::string> chooseSaveFile(const std::string& title, const std::string& defaultExtension) override;
  void selectPackages(window::PackageCatalogue& catalogue) override;
  // The balloons are printed as lines of the output, in place of a notification area.
  bool hasNotificationArea() const override { return true; }
  void minimizeToTray() override {}
  void showBalloon(const std::string& title, const std::string& text, window::MessageIcon icon) override;
  void restoreWindow() override {}
  void bringToFront() override {}
  void setHourglass(bool) override {}
  void requestEnd() override { endRequested_ = true; }
  // Says why on standard error and ends the process with exit code 2 (stopped
  // before the finishing phase).
  [[noreturn]] void endAtOnce() override;

 private:
  struct ConnectedTimer {
    const window::Timer* timer = nullptr;
    std::function<void()> handler;
    bool running = false;
    std::chrono::steady_clock::time_point due;
    bool firing = false;
  };

  void fireTimers();
  void noteStatusLine();

  ConsoleOutput& output_;
  std::ostream& errors_;
  const sysutil::Clock& clock_;
  window::Answer questionAnswer_;
  const window::Controls* controls_ = nullptr;
  std::unique_ptr<ProgressDisplay> progress_;
  std::vector<ConnectedTimer> timers_;
  std::function<bool()> stopPending_;
  std::function<void()> stopHandler_;
  std::map<std::string, int> yesGiven_;  // by title and text of the question
  std::optional<std::string> saveFile_;
  std::optional<std::string> chosenSaveFile_;
  bool endRequested_ = false;
  std::string lastWord_;
  std::string seenStatus_;
};

}  // namespace console
