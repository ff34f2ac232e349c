#include "wingui/control_binding.h"

#include <commctrl.h>

#include <algorithm>
#include <limits>

#include "sysutil/win32/win32_support.h"
#include "wingui/style.h"

namespace wingui {
namespace {

using sysutil::win32::wide;

int clampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

void ControlBinding::bind(HWND control, const window::Control& model, Kind kind, const window::Control* container) {
  Binding binding{control, &model, kind, container, std::nullopt};
  apply(binding);
  bindings_.push_back(std::move(binding));
}

void ControlBinding::sync() {
  for (Binding& binding : bindings_) apply(binding);
}

const window::Control* ControlBinding::modelOf(HWND control) const {
  for (const Binding& binding : bindings_) {
    if (binding.control == control) return binding.model;
  }
  return nullptr;
}

COLORREF ControlBinding::textColor(HWND control, COLORREF standard) const {
  const window::Control* model = modelOf(control);
  return model ? fontColor(model->fontColor, standard) : standard;
}

void ControlBinding::apply(Binding& binding) {
  HWND control = binding.control;
  window::Control now = *binding.model;
  if (binding.container != nullptr) now.visible = now.visible && binding.container->visible;
  const window::Control* before = binding.applied ? &*binding.applied : nullptr;
  auto changed = [before, &now](auto member) { return !before || before->*member != now.*member; };

  bool repaint = false;
  if (binding.kind != Kind::ProgressBar && binding.kind != Kind::Plain && changed(&window::Control::caption)) {
    ::SetWindowTextW(control, wide(now.caption).c_str());
    repaint = true;
  }
  if (binding.kind == Kind::Button) {
    // Against the control itself: a click may have flipped it while the model said no.
    const LRESULT shown = ::SendMessageW(control, BM_GETCHECK, 0, 0);
    const LRESULT wanted = now.checked ? BST_CHECKED : BST_UNCHECKED;
    if (shown != wanted) ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(wanted), 0);
  }
  if (binding.kind == Kind::ProgressBar && (changed(&window::Control::position) || changed(&window::Control::maximum))) {
    // The bar counts in int; byte counts of large transfers are scaled down together.
    std::int64_t position = now.position;
    std::int64_t maximum = now.maximum;
    while (maximum > std::numeric_limits<int>::max()) {
      maximum /= 1024;
      position /= 1024;
    }
    const int top = clampToInt(maximum);
    ::SendMessageW(control, PBM_SETRANGE32, 0, top);
    ::SendMessageW(control, PBM_SETPOS, static_cast<WPARAM>(std::min(clampToInt(position), top)), 0);
  }
  if (changed(&window::Control::fontColor)) repaint = true;
  if (changed(&window::Control::enabled)) {
    ::EnableWindow(control, now.enabled ? TRUE : FALSE);
    repaint = true;
  }
  if (changed(&window::Control::visible)) ::ShowWindow(control, now.visible ? SW_SHOWNA : SW_HIDE);
  if (changed(&window::Control::hint)) applyHint(control, now.hint);
  if (repaint) ::InvalidateRect(control, nullptr, TRUE);
  binding.applied = now;
}

void ControlBinding::applyHint(HWND control, const std::string& hint) {
  if (tooltip_ == nullptr) return;
  std::wstring text = wide(hint);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = ::GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text.data();
  ::SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (!text.empty()) ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace wingui
