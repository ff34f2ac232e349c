// Keeps the Windows controls in step with the controls model: each binding
// remembers what it last applied, so a sync (run on every message pass)
// touches only what changed.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "window/control.h"

namespace wingui {

class ControlBinding {
 public:
  enum class Kind {
    Label,        // caption, colour, enabled, visible
    Button,       // the same, plus the check mark of a radio button or check box
    GroupBox,     // title as caption
    ProgressBar,  // position and maximum
    Plain,        // enabled and visible only
  };

  // `tooltip` is the window's tooltip control, for the hints (may be null).
  explicit ControlBinding(HWND tooltip = nullptr) : tooltip_(tooltip) {}
  void setTooltip(HWND tooltip) { tooltip_ = tooltip; }

  // `container` is the model of the group box the control lies in, when it has
  // one: the control shows only while its container does, as a child would.
  void bind(HWND control, const window::Control& model, Kind kind, const window::Control* container = nullptr);
  void sync();

  // The colour the control's caption is drawn in now; `standard` when the model says Standard.
  COLORREF textColor(HWND control, COLORREF standard) const;
  // A hint of the skin's own, for a control the model gives none.
  void applyHint(HWND control, const std::string& hint);
  // The model of a bound control, or null.
  const window::Control* modelOf(HWND control) const;

 private:
  struct Binding {
    HWND control;
    const window::Control* model;
    Kind kind;
    const window::Control* container;
    std::optional<window::Control> applied;
  };

  void apply(Binding& binding);

  HWND tooltip_;
  std::vector<Binding> bindings_;
};

}  // namespace wingui
