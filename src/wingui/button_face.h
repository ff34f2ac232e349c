// How the window's picture buttons are drawn (owner-drawn BUTTON controls): a
// picture beside the caption, in the caption's own colour, which the system's
// themed buttons cannot take.
#pragma once

#include <windows.h>

namespace wingui {

struct ButtonLook {
  HICON picture = nullptr;
  int pictureSize = 0;      // screen pixels
  HFONT font = nullptr;
  COLORREF textColor = 0;
  COLORREF face = 0;        // the button's background
  bool flat = false;        // no raised edge until pressed
  bool pictureOnly = false; // the caption is not drawn (image buttons; the caption is their name)
};

void drawButton(const DRAWITEMSTRUCT& item, const ButtonLook& look);

}  // namespace wingui
