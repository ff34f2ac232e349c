// Fonts, colours and sizes of the Windows window: the faces and colours the
// screens were drawn with, at the screen's own density (design pixels are
// pixels at 96 dots per inch).
#pragma once

#include <windows.h>

#include "window/control.h"

namespace wingui {

// Design pixels to screen pixels for a density in dots per inch.
class Scale {
 public:
  explicit Scale(int dpi = USER_DEFAULT_SCREEN_DPI) : dpi_(dpi) {}
  int dpi() const { return dpi_; }
  int operator()(int designPixels) const { return ::MulDiv(designPixels, dpi_, USER_DEFAULT_SCREEN_DPI); }
  RECT operator()(const RECT& design) const {
    return {(*this)(design.left), (*this)(design.top), (*this)(design.right), (*this)(design.bottom)};
  }

 private:
  int dpi_;
};

// The density of the screen the window stands on (of the system before it exists).
int densityOf(HWND window);

// A font owned by its holder; deleted with it.
class Font {
 public:
  Font() = default;
  Font(const wchar_t* face, int designPixelSize, bool bold, const Scale& scale);
  ~Font();
  Font(Font&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
  Font& operator=(Font&& other) noexcept;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  HFONT get() const { return font_; }

 private:
  HFONT font_ = nullptr;
};

// The faces the window uses, made for one density.
struct Fonts {
  explicit Fonts(const Scale& scale);
  Font regular;     // Tahoma 11: the window, group boxes, options, the journal
  Font pageTitles;  // Tahoma 11 bold: the page titles
  Font value;       // Tahoma 16 bold: company, terminal, client
  Font version;     // Tahoma 17 bold: versions and time
  Font status;      // Tahoma 13 bold: status line, percentage, buttons, the current row's texts
  Font caption;     // Tahoma 13: the captions under the journal
  Font notice;      // Tahoma 24 bold: the notice after a background download
  Font errors;      // Courier New 11: the error list
};

namespace colors {
inline constexpr COLORREF blue = RGB(0, 62, 190);
inline constexpr COLORREF red = RGB(204, 20, 20);
inline constexpr COLORREF white = RGB(255, 255, 255);
inline constexpr COLORREF value = RGB(24, 40, 72);
inline constexpr COLORREF groupTitle = RGB(48, 68, 95);
// The blue the selection dialog writes its cells in.
inline constexpr COLORREF menuHighlight = RGB(0, 102, 204);
// Odd rows of the selection dialog.
inline constexpr COLORREF oddRow = RGB(236, 236, 230);
// The journal's section rows.
inline constexpr COLORREF sectionRow = RGB(228, 228, 228);
// The error list's paper.
inline constexpr COLORREF tooltipBackground = RGB(255, 255, 225);
// The button's face while its caption blinks white: dark enough for white to read.
inline constexpr COLORREF blinkFace = RGB(0, 62, 190);
}  // namespace colors

// The colour a control's font colour stands for; Standard gives `standard`.
COLORREF fontColor(window::FontColor color, COLORREF standard);

}  // namespace wingui
