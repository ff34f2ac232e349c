// The columns of the window's report-view ListViews (the journal, the package
// selection), laid out from a table in design pixels.
#pragma once

#include <windows.h>

#include <span>

#include "wingui/style.h"

namespace wingui {

struct ColumnDesign {
  const wchar_t* title;
  int width;   // design pixels
  int format;  // LVCFMT_LEFT or LVCFMT_CENTER
};

// Inserts the columns in order, at the screen's density.
void insertColumns(HWND list, std::span<const ColumnDesign> columns, const Scale& scale);

}  // namespace wingui
