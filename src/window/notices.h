// The notices of the background mode: the tray balloons, `OrigemAviso`, the
// blinking panel `PnAvisoClique` with its arrow `img01` and the update
// button's caption colour, driven by `TimerBalao` and `TimerPanelAviso`.
#pragma once

#include <string>

#include "window/window_state.h"

namespace window {

class Notices {
 public:
  explicit Notices(WindowState& state) : state_(state) {}

  // The start of `TmMinimizarTimer`: the window goes to the notification
  // area with the update button disabled and the close button hidden, and the
  // "Download de Arquivos" balloon says what is going on.
  void enterBackgroundMode();

  // The pre-download went through: the "Nova atualização" balloon, the blinking
  // panel, and the balloon repeated every 20 seconds.
  void announceNewVersion();

  // `TimerBalaoTimer`: the new-version balloon again, the window back in front.
  void TimerBalaoTimer();
  // `TimerPanelAvisoTimer`: one blink of the arrow and of the button's caption.
  void TimerPanelAvisoTimer();

  // What a click on the balloon asks for.
  enum class BalloonAction { Nothing, ShowWindow, StartUpdate };
  // `bsTrayIcon1BalloonHintClick` up to the press of the update button, which
  // the main window does when told `StartUpdate`.
  BalloonAction bsTrayIcon1BalloonHintClick();
  // `bsTrayIcon1DblClick`.
  void bsTrayIcon1DblClick();
  // `LbGeralClick`: where the desktop has no notification area the balloon's text
  // stands in the status line, and a click on it answers as the balloon's click.
  // Any other text there is no notice: the click asks for nothing.
  BalloonAction LbGeralClick();

  // The balloon, or its text in the status line where the desktop has no notification area.
  void showBalloon(const std::string& title, const std::string& text, MessageIcon icon);

 private:
  void showWindow();
  void startBlinking();

  WindowState& state_;
};

// The status line holds the text of the notice named by `OrigemAviso`, put there
// for want of a notification area: a click on it counts (the skins show a hand).
bool statusLineHoldsNotice(const WindowState& state);

}  // namespace window
