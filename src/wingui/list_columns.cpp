/*
 * Builds a list's columns from a table; the place in the table becomes the sub-item number that
 * later cell requests carry, so the table's order matters.
 */
#include "wingui/list_columns.h"

#include <commctrl.h>

namespace wingui {

void insertColumns(HWND list, std::span<const ColumnDesign> columns, const Scale& scale) {
  int index = 0;
  for (const ColumnDesign& column : columns) {
    LVCOLUMNW design{};
    design.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    design.fmt = column.format;
    design.cx = scale(column.width);
    design.pszText = const_cast<wchar_t*>(column.title);
    design.iSubItem = index;
    ListView_InsertColumn(list, index, &design);
    ++index;
  }
}

}  // namespace wingui
