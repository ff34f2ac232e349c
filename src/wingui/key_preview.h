// The main window sees every key before the control that has the focus. The
// modifiers come from the system's key state and from the modifier keys seen
// in the queue, so a key sent to the window as messages (an assistive tool, a
// test) carries its Ctrl and Shift as a typed one does.
#pragma once

#include <windows.h>

#include <optional>

namespace wingui {

struct KeyStroke {
  int virtualKey = 0;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

class KeyPreview {
 public:
  // A key pressed (WM_KEYDOWN or WM_SYSKEYDOWN) as the window's key handler sees it;
  // nothing for any other message. Every key message passes through here.
  std::optional<KeyStroke> see(const MSG& message);

 private:
  bool ctrlDown_ = false;
  bool shiftDown_ = false;
};

}  // namespace wingui
