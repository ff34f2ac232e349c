// A wait during which the window repaints but runs none of its handlers (a
// service that takes its time to stop, a long statement on the server): the
// controls that would act show as not available, so no one clicks a button
// that looks alive and sees nothing happen; afterwards they come back as they were.
#pragma once

#include <utility>
#include <vector>

#include "window/controls.h"

namespace window {

class InputHold {
 public:
  explicit InputHold(Controls& controls) : controls_(controls) {}

  // Greys the acting controls out; a hold already on is left as it is.
  void hold();
  // Gives each control back the state it had when the hold began.
  void release();
  bool held() const { return !saved_.empty(); }

 private:
  Controls& controls_;
  std::vector<std::pair<Control*, bool>> saved_;
};

}  // namespace window
