// The journal grid `bsSkinDBGrid1` on Windows: a report-view ListView that
// reads the journal `TbAndamento` row by row (virtual list), draws the status
// and kind pictures, greys the section rows and follows the journal's current
// row. The operator's pick of a row becomes the journal's current row.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "journal/journal.h"
#include "wingui/style.h"

namespace wingui {

class JournalList final : public journal::JournalObserver {
 public:
  JournalList(HWND parent, int id, journal::Journal& journal);
  ~JournalList() override;
  JournalList(const JournalList&) = delete;
  JournalList& operator=(const JournalList&) = delete;

  HWND handle() const { return list_; }

  // Sizes the columns for the list's width; the last one takes what is left.
  void layout(const Scale& scale);
  // While locked the operator can neither scroll nor pick a row; the rows keep their colours.
  void setLocked(bool locked) { locked_ = locked; }

  // The parent's WM_NOTIFY from the list; true with `result` when handled.
  bool onNotify(const NMHDR& header, LRESULT& result);

  // journal::JournalObserver
  void rowAppended(std::size_t index) override;
  void rowChanged(std::size_t index) override;
  void rowRemoved(std::size_t index) override;
  void cleared() override;
  void currentRowChanged(std::optional<std::size_t> index) override;

 private:
  enum Column { Sit, Inicio, Termino, Tp, Acao, Local, ColumnCount };

  static LRESULT CALLBACK inputFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
  void fillCell(NMLVDISPINFOW& request);
  LRESULT customDraw(NMLVCUSTOMDRAW& draw) const;
  void showCount();
  void follow(std::optional<std::size_t> index);

  journal::Journal& journal_;
  HWND list_;
  HIMAGELIST pictures_;
  std::wstring cellText_;  // the text handed to the list for the cell it asked for last
  bool locked_ = false;
  bool following_ = false;
};

}  // namespace wingui
