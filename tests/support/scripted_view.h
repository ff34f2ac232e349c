// A view without a screen for the tests: records every message box, answers
// questions from a script, fires the window's timers on virtual time and counts
// requests to end the program.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sysutil/clock.h"
#include "window/timers.h"
#include "window/view.h"

namespace testsupport {

// Thrown by ScriptedView::endAtOnce in place of ending the test program.
struct EndedAtOnce {};

class ScriptedView : public window::View {
 public:
  explicit ScriptedView(sysutil::VirtualClock& clock) : clock_(clock) {}

  // Answers for the coming questions (Yes/No boxes), in order. A question with
  // no scripted answer fails the test and gets No.
  void answerNext(window::Answer answer) { answers_.push_back(answer); }
  std::size_t unusedAnswers() const { return answers_.size(); }

  // Fires `handler` whenever `timer` is enabled and its interval has passed on virtual time.
  void attachTimer(const window::Timer& timer, std::function<void()> handler);

  // Runs inside every processMessages, after the timers (a test presses buttons here).
  std::function<void()> onProcessMessages;
  // Runs in endAtOnce, before it throws: what a program ending there leaves behind.
  std::function<void()> onEndAtOnce;
  // Runs inside every repaintOnly (the waits that act on nothing).
  std::function<void()> onRepaintOnly;
  // What the save dialog answers (nothing = cancelled).
  std::optional<std::string> saveFileAnswer;
  // What the selection dialog does to the catalogue before it is confirmed.
  std::function<void(window::PackageCatalogue&)> onSelectPackages;

  // What was shown.
  std::vector<window::MessageBox> boxes;
  std::vector<std::pair<std::string, std::string>> balloons;  // title, text
  std::vector<window::MessageIcon> balloonIcons;
  // The desktop this view stands for has a notification area.
  bool notificationArea = true;
  // The window is on the screen: false once minimised to the tray, true again when restored.
  bool windowShown = true;
  std::vector<std::string> saveDialogTitles;
  int endRequests = 0;
  int endsAtOnce = 0;
  int processMessagesCalls = 0;
  int repaintOnlyCalls = 0;
  int selectionDialogs = 0;
  int bringToFrontCalls = 0;
  int minimizeCalls = 0;
  int restoreCalls = 0;
  bool hourglass = false;

  void processMessages() override;
  void repaintOnly() override {
    ++repaintOnlyCalls;
    if (onRepaintOnly) onRepaintOnly();
  }
  window::Answer showMessage(const window::MessageBox& box) override;
  std::optional<std::string> chooseSaveFile(const std::string& title, const std::string& defaultExtension) override;
  void selectPackages(window::PackageCatalogue& catalogue) override;
  bool hasNotificationArea() const override { return notificationArea; }
  void minimizeToTray() override {
    ++minimizeCalls;
    windowShown = false;
  }
  void showBalloon(const std::string& title, const std::string& text, window::MessageIcon icon) override {
    balloons.emplace_back(title, text);
    balloonIcons.push_back(icon);
  }
  void restoreWindow() override {
    ++restoreCalls;
    windowShown = true;
  }
  void bringToFront() override { ++bringToFrontCalls; }
  void setHourglass(bool busy) override { hourglass = busy; }
  void requestEnd() override { ++endRequests; }
  // Records the end and throws EndedAtOnce, which no handler catches: the
  // test sees the program's state at the moment it would have ended.
  [[noreturn]] void endAtOnce() override;

  // Texts of the boxes shown, in order.
  std::vector<std::string> boxTexts() const;

 private:
  struct AttachedTimer {
    const window::Timer* timer = nullptr;
    std::function<void()> handler;
    bool wasEnabled = false;
    std::chrono::steady_clock::time_point due;
    bool firing = false;
  };

  sysutil::VirtualClock& clock_;
  std::deque<window::Answer> answers_;
  std::vector<AttachedTimer> timers_;
};

}  // namespace testsupport
