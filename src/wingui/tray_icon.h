// The notification-area icon `bsTrayIcon1` on Windows, with its balloons. The
// shell calls the owner window back with kTrayCallbackMessage; the owner hands
// that message to `onCallback`. When the taskbar starts again (Explorer
// restarted) the icon is put back.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "window/view.h"

namespace wingui {

class TrayIcon {
 public:
  explicit TrayIcon(HWND owner);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // True when the desktop has a notification area now.
  bool available() const;
  // The icon in the notification area and the window hidden; where there is
  // none, the window is minimised to the taskbar instead.
  void minimizeToTray();
  void showBalloon(const std::string& title, const std::string& text, window::MessageIcon icon);
  // Takes the icon away (the program ends).
  void remove();

  // The owner's message handling: true when the message was the icon's.
  bool onMessage(UINT message, WPARAM wParam, LPARAM lParam);

  std::function<void()> balloonClicked;
  std::function<void()> doubleClicked;

 private:
  bool ensureIcon();

  HWND owner_;
  UINT taskbarCreated_;
  bool shown_ = false;
};

}  // namespace wingui
