/*
 * Turns a progress bar's position into whole-percent text, held between 0 and 100.
 */
#include "window/controls.h"

namespace window {

std::string barPercentage(const Control& BarraAtual) {
  std::int64_t percent = 0;
  if (BarraAtual.maximum > 0 && BarraAtual.position > 0) {
    // Integer division truncates: 199 of 200 gives 99.
    percent = BarraAtual.position >= BarraAtual.maximum ? 100 : BarraAtual.position * 100 / BarraAtual.maximum;
  }
  return std::to_string(percent) + " %";
}

}  // namespace window
