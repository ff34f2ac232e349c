#include "wingui/message_box.h"

#include "sysutil/win32/win32_support.h"

namespace wingui {
namespace {

using sysutil::win32::wide;

UINT iconOf(window::MessageIcon icon) {
  switch (icon) {
    case window::MessageIcon::Error: return MB_ICONERROR;
    case window::MessageIcon::Warning: return MB_ICONWARNING;
    case window::MessageIcon::Information: break;
  }
  return MB_ICONINFORMATION;
}

// The box's buttons get their Portuguese captions as it is created: the
// system writes them in its own language.
HHOOK captionHook = nullptr;

LRESULT CALLBACK renameButtons(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    ::GetClassNameW(box, className, 16);
    if (::lstrcmpW(className, L"#32770") == 0) {
      if (HWND yes = ::GetDlgItem(box, IDYES)) ::SetWindowTextW(yes, L"&Sim");
      if (HWND no = ::GetDlgItem(box, IDNO)) ::SetWindowTextW(no, L"&Não");
      if (HWND ok = ::GetDlgItem(box, IDOK)) ::SetWindowTextW(ok, L"OK");
    }
  }
  return ::CallNextHookEx(captionHook, code, wParam, lParam);
}

}  // namespace

window::Answer showMessageBox(const window::MessageBox& box, HWND owner) {
  const bool question = box.buttons == window::MessageButtons::YesNo;
  // The fourth button is the default one: a box of one or two buttons has none,
  // so a stray Enter answers nothing. A question that says so has No, the second.
  const UINT defaultButton = question && box.noIsDefault ? MB_DEFBUTTON2 : MB_DEFBUTTON4;
  const UINT flags = iconOf(box.icon) | (question ? MB_YESNO : MB_OK) | defaultButton | MB_SETFOREGROUND;
  HHOOK previous = captionHook;
  captionHook = ::SetWindowsHookExW(WH_CBT, &renameButtons, nullptr, ::GetCurrentThreadId());
  const int answer = ::MessageBoxW(owner, wide(box.text).c_str(), wide(box.title).c_str(), flags);
  if (captionHook != nullptr) ::UnhookWindowsHookEx(captionHook);
  captionHook = previous;
  if (!question) return window::Answer::Ok;
  return answer == IDYES ? window::Answer::Yes : window::Answer::No;
}

}  // namespace wingui
