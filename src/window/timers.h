// The window's timers as state: the updater enables and disables them, the
// view realises them (QTimer, or virtual time in tests) and calls their handlers.
#pragma once

namespace window {

struct Timer {
  int intervalMs;
  bool enabled = false;
};

struct Timers {
  Timer TmMinimizar{1};        // starts the background mode once
  Timer TimerBalao{20000};     // repeats the new-version notice
  Timer TimerDownload{1000};   // transfer watchdog tick
  Timer TimerPanelAviso{500};  // blinks the notice panel
};

}  // namespace window
