// A key as the window's key handler sees it: the Windows virtual-key code and
// the state of the three modifier keys, without Qt types.
#pragma once

class QKeyEvent;

namespace gui {

struct KeyStroke {
  int virtualKey = 0;  // 'A'..'Z', '0'..'9', VK_CONTROL, VK_RETURN, VK_F1 ...; 0 for keys without one
  bool shift = false;
  bool ctrl = false;
  bool alt = false;

  // Ctrl held with neither Shift nor Alt.
  bool ctrlAlone() const { return ctrl && !shift && !alt; }
};

KeyStroke keyStrokeOf(const QKeyEvent& event);

}  // namespace gui
