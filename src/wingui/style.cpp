#include "wingui/style.h"

#include <utility>

namespace wingui {

int densityOf(HWND window) {
  // GetDpiForWindow exists from Windows 10 1607 on; older systems have one density for all screens.
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (window != nullptr && getDpiForWindow != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi != 0) return static_cast<int>(dpi);
  }
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

Font::Font(const wchar_t* face, int designPixelSize, bool bold, const Scale& scale)
    // A negative height asks for the character height in pixels, as the screens were drawn.
    : font_(::CreateFontW(-scale(designPixelSize), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, face)) {}

Font::~Font() {
  if (font_ != nullptr) ::DeleteObject(font_);
}

Font& Font::operator=(Font&& other) noexcept {
  if (this != &other) {
    if (font_ != nullptr) ::DeleteObject(font_);
    font_ = std::exchange(other.font_, nullptr);
  }
  return *this;
}

Fonts::Fonts(const Scale& scale)
    : regular(L"Tahoma", 11, false, scale),
      pageTitles(L"Tahoma", 11, true, scale),
      value(L"Tahoma", 16, true, scale),
      version(L"Tahoma", 17, true, scale),
      status(L"Tahoma", 13, true, scale),
      caption(L"Tahoma", 13, false, scale),
      notice(L"Tahoma", 24, true, scale),
      errors(L"Courier New", 11, false, scale) {}

COLORREF fontColor(window::FontColor color, COLORREF standard) {
  switch (color) {
    case window::FontColor::Blue: return colors::blue;
    case window::FontColor::White: return colors::white;
    case window::FontColor::Red: return colors::red;
    case window::FontColor::Standard: break;
  }
  return standard;
}

}  // namespace wingui
