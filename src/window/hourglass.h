// The hourglass cursor over a stretch of work, taken off however the stretch ends.
#pragma once

#include "window/view.h"

namespace window {

class Hourglass {
 public:
  explicit Hourglass(View& view) : view_(view) { view_.setHourglass(true); }
  ~Hourglass() { view_.setHourglass(false); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;

 private:
  View& view_;
};

}  // namespace window
