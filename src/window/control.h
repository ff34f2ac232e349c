// One named control of the main window as plain state, without pixels: what the
// updater sets and what a skin (Qt window, console) draws from.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace window {

enum class FontColor { Standard, Blue, White, Red };

struct Control {
  std::string caption;
  bool enabled = true;
  bool visible = true;
  bool checked = false;        // check boxes and radio buttons
  std::int64_t position = 0;   // progress bar
  std::int64_t maximum = 100;  // progress bar
  FontColor fontColor = FontColor::Standard;
  std::string hint;
};

inline Control label(std::string caption) { return Control{.caption = std::move(caption)}; }

inline Control hidden(std::string caption = {}) { return Control{.caption = std::move(caption), .visible = false}; }

}  // namespace window
