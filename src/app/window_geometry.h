// Where the main window may stand: its height follows the screen, its size is
// fixed, and a move never leaves an edge outside the screen.
#pragma once

#include "window/controls.h"

namespace app {

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// Start-up: top-left corner, height = screen height - 50, size fixed at that
// height and the design width.
void fitToScreen(window::WindowGeometry& geometry, ScreenSize screen);

// `WMMove`: pushes the window back so that no edge lies outside the screen.
void keepOnScreen(window::WindowGeometry& geometry, ScreenSize screen);

}  // namespace app
