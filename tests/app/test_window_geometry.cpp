/*
 * Checks how the window is sized and placed on a 1366 x 768 screen. fitToScreen moves it to the
 * top left corner, makes it 718 high, 50 less than the screen, and sets the minimum and maximum to
 * the same size. keepOnScreen then corrects a position after a move.
 */
#include "app/window_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(FitToScreen, HeightFollowsTheScreenAndTheSizeIsFixed) {
  window::WindowGeometry geometry;
  geometry.left = 40;
  geometry.top = 30;
  app::fitToScreen(geometry, {1366, 768});
  EXPECT_EQ(geometry.left, 0);
  EXPECT_EQ(geometry.top, 0);
  EXPECT_EQ(geometry.height, 718);
  EXPECT_EQ(geometry.minHeight, 718);
  EXPECT_EQ(geometry.maxHeight, 718);
  EXPECT_EQ(geometry.minWidth, geometry.width);
  EXPECT_EQ(geometry.maxWidth, geometry.width);
}

struct MoveCase {
  const char* what;
  int left, top;  // where the window was moved
  int expectedLeft, expectedTop;
};

TEST(KeepOnScreen, PushesEveryEdgeBackOntoTheScreen) {
  // A 1024 x 718 window on a 1366 x 768 screen.
  const MoveCase cases[] = {
      {"inside", 100, 20, 100, 20},         {"off the left", -30, 10, 0, 10},
      {"off the top", 10, -5, 10, 0},       {"off the right", 400, 10, 342, 10},
      {"off the bottom", 10, 80, 10, 50},   {"off the bottom right", 500, 200, 342, 50},
      {"off the top left", -10, -10, 0, 0}, {"exactly at the right and bottom edges", 342, 50, 342, 50},
  };
  // The largest left is 1366 - 1024 = 342 and the largest top 768 - 718 = 50, so a window at 500,
  // 200 returns to 342, 50.
  for (const auto& c : cases) {
    window::WindowGeometry geometry;
    geometry.width = 1024;
    geometry.height = 718;
    geometry.left = c.left;
    geometry.top = c.top;
    app::keepOnScreen(geometry, {1366, 768});
    EXPECT_EQ(geometry.left, c.expectedLeft) << c.what;
    EXPECT_EQ(geometry.top, c.expectedTop) << c.what;
  }
}

}  // namespace
