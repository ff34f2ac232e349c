#include "app/window_geometry.h"

namespace app {

void fitToScreen(window::WindowGeometry& geometry, ScreenSize screen) {
  geometry.left = 0;
  geometry.top = 0;
  geometry.height = screen.height - 50;
  geometry.minHeight = geometry.maxHeight = geometry.height;
  geometry.minWidth = geometry.maxWidth = geometry.width;
}

void keepOnScreen(window::WindowGeometry& geometry, ScreenSize screen) {
  if (geometry.left < 0) geometry.left = 0;
  if (geometry.top < 0) geometry.top = 0;
  if (screen.width - geometry.left - geometry.width < 0) geometry.left = screen.width - geometry.width;
  if (screen.height - geometry.top - geometry.height < 0) geometry.top = screen.height - geometry.height;
}

}  // namespace app
