/*
 * Turns key messages into strokes with their modifiers, remembering Ctrl and Shift between
 * messages. A modifier's own press gives a stroke too.
 */
#include "wingui/key_preview.h"

namespace wingui {
namespace {
bool heldNow(int key) { return (::GetKeyState(key) & 0x8000) != 0; }
}  // namespace

std::optional<KeyStroke> KeyPreview::see(const MSG& message) {
  const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
  const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
  if (!down && !up) return std::nullopt;
  const int key = static_cast<int>(message.wParam);
  // Releases must be seen as well as presses, or Ctrl would seem held for the keys that follow.
  if (key == VK_CONTROL || key == VK_LCONTROL || key == VK_RCONTROL) ctrlDown_ = down;
  if (key == VK_SHIFT || key == VK_LSHIFT || key == VK_RSHIFT) shiftDown_ = down;
  if (!down) return std::nullopt;
  // Bit 29 of a system key's lParam: Alt was held.
  const bool alt = message.message == WM_SYSKEYDOWN && (message.lParam & (1L << 29)) != 0;
  return KeyStroke{key, ctrlDown_ || heldNow(VK_CONTROL), shiftDown_ || heldNow(VK_SHIFT), alt};
}

}  // namespace wingui
