// The percentage beside the progress bar is read from the bar itself.
#include <gtest/gtest.h>

#include "window/controls.h"

namespace {

TEST(BarPercentage, IsTheBarsFilledShareRoundedDownWithinZeroAndAHundred) {
  struct Case {
    std::int64_t position, maximum;
    const char* shown;
  };
  const Case cases[] = {
      {0, 100, "0 %"},   {1, 3, "33 %"},   {2, 3, "66 %"},    {100, 100, "100 %"},
      {150, 100, "100 %"}, {-5, 100, "0 %"}, {10, 0, "0 %"}, {4'000'000'000LL, 8'000'000'000LL, "50 %"},
  };
  for (const Case& c : cases) {
    window::Control bar;
    bar.position = c.position;
    bar.maximum = c.maximum;
    EXPECT_EQ(window::barPercentage(bar), c.shown) << c.position << " of " << c.maximum;
  }
}

}  // namespace
