// The only way out to a screen. The Qt window implements it with widgets; the
// tests with a scripted view that records what was shown and answers from a
// script; the unattended mode with a terminal.
#pragma once

#include <optional>
#include <string>

namespace window {

class PackageCatalogue;

enum class MessageIcon { Error, Information, Warning };
enum class MessageButtons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

struct MessageBox {
  MessageIcon icon;
  MessageButtons buttons;
  std::string title;
  std::string text;
  // A question where Enter must keep what is there: No is its default button.
  // Otherwise no button is the default one, so a stray Enter answers nothing.
  bool noIsDefault = false;
};

class View {
 public:
  virtual ~View() = default;

  // Syncs the screen from the controls model, then runs the event loop once:
  // timers fire, buttons act. Called often during long work; keep it cheap.
  virtual void processMessages() = 0;

  // Syncs the screen from the controls model and repaints what needs it,
  // running none of the window's handlers: the operator's input stays queued
  // and a timer that falls due is served by a later processMessages. For waits
  // during which the window must look alive but act on nothing.
  virtual void repaintOnly() = 0;

  // A modal box owned by the main window. No button is the default one,
  // except No where the box says so.
  virtual Answer showMessage(const MessageBox& box) = 0;

  // The save-file dialog; the chosen file name (with the default extension
  // added to a name typed without one), or nothing when cancelled.
  virtual std::optional<std::string> chooseSaveFile(const std::string& title, const std::string& defaultExtension) = 0;

  // The package selection dialog; edits the `marcado` marks in place, returns when confirmed.
  virtual void selectPackages(PackageCatalogue& catalogue) = 0;

  // Notification area: the icon `bsTrayIcon1` with its balloons. A click on a
  // balloon and a double-click on the icon come back to the window's handlers
  // through the skin. Where the desktop has none, minimizeToTray minimises the
  // window and the notices put their balloon text in the status line instead.
  virtual bool hasNotificationArea() const = 0;
  virtual void minimizeToTray() = 0;
  virtual void showBalloon(const std::string& title, const std::string& text, MessageIcon icon) = 0;
  // The window back in its normal state and shown (out of the notification area too).
  virtual void restoreWindow() = 0;
  virtual void bringToFront() = 0;

  virtual void setHourglass(bool busy) = 0;

  // The application's terminate request: the current handler runs on to its
  // end; the program closes when its event loop next runs.
  virtual void requestEnd() = 0;

  // Ends the program at once, in the middle of whatever handler runs, without
  // the window's normal closing. Never returns to the caller.
  [[noreturn]] virtual void endAtOnce() = 0;
};

}  // namespace window
