#include "wingui/tray_icon.h"

#include <shellapi.h>

#include "sysutil/win32/win32_support.h"
#include "window/application_title.h"
#include "wingui/control_ids.h"
#include "wingui/pictures.h"

namespace wingui {
namespace {

// NIN_BALLOONUSERCLICK: the operator clicked the balloon.
constexpr UINT kBalloonClick = WM_USER + 5;

template <std::size_t N>
void copyText(wchar_t (&target)[N], const std::string& text) {
  ::lstrcpynW(target, sysutil::win32::wide(text).c_str(), static_cast<int>(N));
}

NOTIFYICONDATAW iconData(HWND owner) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner;
  data.uID = kTrayIconNumber;
  return data;
}

DWORD balloonIconOf(window::MessageIcon icon) {
  switch (icon) {
    case window::MessageIcon::Error: return NIIF_ERROR;
    case window::MessageIcon::Warning: return NIIF_WARNING;
    case window::MessageIcon::Information: break;
  }
  return NIIF_INFO;
}

}  // namespace

TrayIcon::TrayIcon(HWND owner) : owner_(owner), taskbarCreated_(::RegisterWindowMessageW(L"TaskbarCreated")) {}

TrayIcon::~TrayIcon() { remove(); }

bool TrayIcon::available() const { return ::FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr; }

bool TrayIcon::ensureIcon() {
  if (shown_) return true;
  NOTIFYICONDATAW data = iconData(owner_);
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayCallbackMessage;
  data.hIcon = applicationIcon(::GetSystemMetrics(SM_CXSMICON));
  copyText(data.szTip, window::kApplicationTitle);
  if (!::Shell_NotifyIconW(NIM_ADD, &data)) return false;
  // Version 3: the callback's lParam is the event itself, balloon clicks included.
  data.uVersion = NOTIFYICON_VERSION;
  ::Shell_NotifyIconW(NIM_SETVERSION, &data);
  shown_ = true;
  return true;
}

void TrayIcon::minimizeToTray() {
  if (!available() || !ensureIcon()) {
    ::ShowWindow(owner_, SW_MINIMIZE);
    return;
  }
  ::ShowWindow(owner_, SW_HIDE);
}

void TrayIcon::showBalloon(const std::string& title, const std::string& text, window::MessageIcon icon) {
  if (!available() || !ensureIcon()) return;
  NOTIFYICONDATAW data = iconData(owner_);
  data.uFlags = NIF_INFO;
  copyText(data.szInfoTitle, title);
  copyText(data.szInfo, text);
  data.dwInfoFlags = balloonIconOf(icon);
  data.uTimeout = 10000;
  ::Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::remove() {
  if (!shown_) return;
  NOTIFYICONDATAW data = iconData(owner_);
  ::Shell_NotifyIconW(NIM_DELETE, &data);
  shown_ = false;
}

bool TrayIcon::onMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message == taskbarCreated_ && taskbarCreated_ != 0) {
    // A new taskbar knows no icons: the one that was there comes back.
    if (shown_) {
      shown_ = false;
      ensureIcon();
    }
    return true;
  }
  if (message != kTrayCallbackMessage) return false;
  switch (LOWORD(lParam)) {
    case kBalloonClick:
      if (balloonClicked) balloonClicked();
      break;
    case WM_LBUTTONDBLCLK:
      if (doubleClicked) doubleClicked();
      break;
    default: break;
  }
  return true;
}

}  // namespace wingui
