#include "console/progress_display.h"

namespace console {
namespace {

constexpr int kBarCells = 20;

// How much of the bar is filled, 0 to `parts`.
int filledParts(const window::Control& bar, int parts) {
  if (bar.maximum <= 0 || bar.position <= 0) return 0;
  if (bar.position >= bar.maximum) return parts;
  return static_cast<int>(bar.position * parts / bar.maximum);
}

}  // namespace

std::string progressBar(const window::Control& BarraAtual, const std::string& percentage) {
  const int filled = filledParts(BarraAtual, kBarCells);
  std::string text = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kBarCells - filled), '-') + "] " +
                     std::to_string(BarraAtual.position) + "/" + std::to_string(BarraAtual.maximum);
  if (!percentage.empty()) text += " " + percentage;
  return text;
}

ProgressDisplay::ProgressDisplay(const window::Controls& controls, ConsoleOutput& output)
    : controls_(controls),
      output_(output),
      shownStatus_(controls.LbGeral.caption),
      barMaximum_(controls.BarraAtual.maximum),
      sizeWhenBarBegan_(controls.LbSize.caption) {}

std::string ProgressDisplay::percentageOfThisBar() {
  const window::Control& bar = controls_.BarraAtual;
  if (bar.maximum != barMaximum_) {
    // A new maximum is a new bar: its first line comes at its first tenth.
    barMaximum_ = bar.maximum;
    sizeWhenBarBegan_ = controls_.LbSize.caption;
    sizeFollowsBar_ = false;
    shownTenth_ = 0;
  }
  if (controls_.LbSize.caption != sizeWhenBarBegan_) sizeFollowsBar_ = true;
  // Read from the bar itself: the label is brought up to date only when the
  // window processes its messages, and a line drawn before that (beside a
  // message box, say, after the end of the run filled the bar) must not
  // show the figure of the bar as it was.
  return sizeFollowsBar_ ? window::barPercentage(bar) : std::string();
}

void ProgressDisplay::refresh() {
  const std::string percentage = percentageOfThisBar();
  if (!output_.isTerminal()) {
    refreshPlain(percentage);
    return;
  }
  output_.setLiveLine(progressBar(controls_.BarraAtual, percentage) + "  " + controls_.LbGeral.caption);
}

void ProgressDisplay::refreshPlain(const std::string& percentage) {
  const std::string& status = controls_.LbGeral.caption;
  if (status != shownStatus_) {
    shownStatus_ = status;
    output_.printLine("  > " + status);
  }
  const int tenth = filledParts(controls_.BarraAtual, 10);
  if (tenth > shownTenth_) output_.printLine("    " + progressBar(controls_.BarraAtual, percentage));
  shownTenth_ = tenth;
}

}  // namespace console
