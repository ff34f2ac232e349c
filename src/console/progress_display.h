// The status line and the progress bar of the window on a console: on a
// terminal one live line redrawn in place; otherwise plain lines, one when the
// status line changes and one for every tenth of a bar.
#pragma once

#include <cstdint>
#include <string>

#include "console/console_output.h"
#include "window/controls.h"

namespace console {

// "[#####---------------] 1234/5678 21 %": `BarraAtual`, and beside it its
// percentage when the window shows one for this bar (empty: it does not).
std::string progressBar(const window::Control& BarraAtual, const std::string& percentage);

class ProgressDisplay {
 public:
  // Starts from the controls as they stand: only later changes are shown.
  ProgressDisplay(const window::Controls& controls, ConsoleOutput& output);

  // Shows what changed in the controls since the last call.
  void refresh();

 private:
  // The bar's percentage, once `LbSize` has shown one for this bar: a bar whose
  // label never moved (a script's statements before the window settled it)
  // would otherwise carry the last transfer's figure, which says nothing about it.
  std::string percentageOfThisBar();
  void refreshPlain(const std::string& percentage);

  const window::Controls& controls_;
  ConsoleOutput& output_;
  std::string shownStatus_;
  std::int64_t barMaximum_;
  std::string sizeWhenBarBegan_;
  bool sizeFollowsBar_ = false;
  int shownTenth_ = 0;
};

}  // namespace console
