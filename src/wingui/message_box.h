// The updater's message boxes on Windows: the system's own box, owned by the
// main window, with its icon, Portuguese button captions whatever the
// system's language, and no default button.
#pragma once

#include <windows.h>

#include "window/view.h"

namespace wingui {

window::Answer showMessageBox(const window::MessageBox& box, HWND owner);

}  // namespace wingui
