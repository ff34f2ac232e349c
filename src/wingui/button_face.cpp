#include "wingui/button_face.h"

#include <string>

namespace wingui {

void drawButton(const DRAWITEMSTRUCT& item, const ButtonLook& look) {
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;

  HBRUSH face = ::CreateSolidBrush(look.face);
  ::FillRect(dc, &area, face);
  ::DeleteObject(face);
  if (!look.flat || pressed) {
    ::DrawEdge(dc, &area, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  }
  RECT inner = area;
  ::InflateRect(&inner, -4, -3);
  if (pressed) ::OffsetRect(&inner, 1, 1);

  std::wstring caption(static_cast<std::size_t>(::GetWindowTextLengthW(item.hwndItem)) + 1, L'\0');
  caption.resize(static_cast<std::size_t>(::GetWindowTextW(item.hwndItem, caption.data(), static_cast<int>(caption.size()))));

  HGDIOBJ oldFont = ::SelectObject(dc, look.font);
  SIZE textSize{};
  if (!look.pictureOnly) ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &textSize);
  const int gap = look.picture && !look.pictureOnly && !caption.empty() ? 8 : 0;
  const int pictureWidth = look.picture ? look.pictureSize : 0;
  const int contentWidth = pictureWidth + gap + static_cast<int>(textSize.cx);
  int left = inner.left + ((inner.right - inner.left) - contentWidth) / 2;
  if (left < inner.left) left = inner.left;

  if (look.picture) {
    const int top = inner.top + ((inner.bottom - inner.top) - look.pictureSize) / 2;
    if (disabled) {
      // The system's embossed grey: a button that cannot act shows it at a glance.
      ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(look.picture), 0, left, top, look.pictureSize,
                   look.pictureSize, DST_ICON | DSS_DISABLED);
    } else {
      ::DrawIconEx(dc, left, top, look.picture, look.pictureSize, look.pictureSize, 0, nullptr, DI_NORMAL);
    }
    left += pictureWidth + gap;
  }
  if (!look.pictureOnly && !caption.empty()) {
    RECT text{left, inner.top, inner.right, inner.bottom};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, disabled ? ::GetSysColor(COLOR_GRAYTEXT) : look.textColor);
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  ::SelectObject(dc, oldFont);
  if (focused && !(item.itemState & ODS_NOFOCUSRECT)) {
    RECT focus = area;
    ::InflateRect(&focus, -3, -3);
    ::DrawFocusRect(dc, &focus);
  }
}

}  // namespace wingui
