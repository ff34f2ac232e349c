/*
 * Shows the journal in a virtual ListView: the control keeps no row text and asks for each cell it
 * paints through the parent's WM_NOTIFY, which onNotify answers from the journal. Changes to the
 * journal arrive as observer calls and become a new row count, a repaint or a new selection. The
 * current row travels both ways, from a click to the journal and from the journal to the
 * selection, and `following_` stops one direction from setting off the other. The parent must pass
 * the list's notifications on, or the cells stay empty.
 */
#include "wingui/journal_list.h"

#include <array>

#include "journal/journal_row.h"
#include "sysutil/win32/win32_support.h"
#include "wingui/list_columns.h"
#include "wingui/pictures.h"

namespace wingui {
namespace {

using sysutil::win32::wide;

constexpr int kPictureSize = 16;

// The last column takes what is left. A little wider than the design's grid: the list keeps margins around its pictures and titles.
constexpr std::array<ColumnDesign, 6> kColumns = {{
    {L"Sit", 28, LVCFMT_CENTER},
    {L"Inicio", 58, LVCFMT_CENTER},
    {L"Término", 62, LVCFMT_CENTER},
    {L"Tp", 28, LVCFMT_CENTER},
    {L"Ação Executada", 470, LVCFMT_LEFT},
    {L"Local Salvamento", 340, LVCFMT_LEFT},
}};

// Picture list order: the two statuses, then the ten kinds in the journal's order.
constexpr int kSucessoPicture = 0;
constexpr int kFalhaPicture = 1;
constexpr int kFirstKindPicture = 2;

// Gives an index into the list that makePictureList builds, or -1, which is no index in it, for
// any other status.
int situacaoPicture(std::string_view Situacao) {
  if (Situacao == journal::situacao::Sucesso) return kSucessoPicture;
  if (Situacao == journal::situacao::Falha) return kFalhaPicture;
  return -1;
}

// A kind's picture is its place in `journal::tipo::all` plus 2: the first kind has picture 2, the
// third picture 4. An unknown kind gives -1.
int tipoPicture(std::string_view Tipo) {
  for (std::size_t i = 0; i < journal::tipo::all.size(); ++i) {
    if (Tipo == journal::tipo::all[i]) return kFirstKindPicture + static_cast<int>(i);
  }
  return -1;
}

// The order of the calls fixes the indexes that situacaoPicture and tipoPicture return, so a new
// picture may only go at the end or with those constants changed. The 12 is the room for two
// statuses and ten kinds.
HIMAGELIST makePictureList() {
  HIMAGELIST list = ImageList_Create(kPictureSize, kPictureSize, ILC_COLOR32 | ILC_MASK, 12, 0);
  ImageList_AddIcon(list, picture("sucesso", kPictureSize));
  ImageList_AddIcon(list, picture("falha", kPictureSize));
  for (const std::string_view kind : journal::tipo::all) {
    // The pictures are named after the kinds they stand for.
    ImageList_AddIcon(list, picture(std::string(kind), kPictureSize));
  }
  return list;
}

}  // namespace

JournalList::JournalList(HWND parent, int id, journal::Journal& journal)
    : journal_(journal),
      list_(::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                                  LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                              0, 0, 100, 100, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              ::GetModuleHandleW(nullptr), nullptr)),
      pictures_(makePictureList()) {
  // Without LVS_EX_SUBITEMIMAGES a report view draws pictures in its first column only, and the
  // kind's picture is in the fourth.
  ListView_SetExtendedListViewStyle(
      list_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_DOUBLEBUFFER);
  ListView_SetImageList(list_, pictures_, LVSIL_SMALL);
  // Sized for the screen's density by layout().
  insertColumns(list_, kColumns, Scale());
  ::SetWindowSubclass(list_, &JournalList::inputFilter, 1, reinterpret_cast<DWORD_PTR>(this));
  // From here on the journal may call this object, so the destructor has to take it out again.
  journal_.addObserver(*this);
  // The count goes before the selection: a virtual list cannot select a row beyond its count.
  showCount();
  follow(journal_.currentIndex());
}

// The observer goes first, so no journal change reaches an object half taken down. The list window
// is a child and outlives this object, so the filter that points here must come off too.
JournalList::~JournalList() {
  journal_.removeObserver(*this);
  ::RemoveWindowSubclass(list_, &JournalList::inputFilter, 1);
  ImageList_Destroy(pictures_);
}

void JournalList::layout(const Scale& scale) {
  RECT area{};
  ::GetClientRect(list_, &area);
  int used = 0;
  // Sizes the five columns before the last: 28 + 58 + 62 + 28 + 470 = 646 design pixels.
  for (int column = 0; column < Local; ++column) {
    const int width = scale(kColumns[static_cast<std::size_t>(column)].width);
    ListView_SetColumnWidth(list_, column, width);
    used += width;
  }
  // The vertical bar comes and goes with the rows: the last column leaves room for it.
  const int rest = area.right - used - ::GetSystemMetrics(SM_CXVSCROLL);
  // With 1000 pixels at design scale and a 17-pixel bar the rest is 1000 - 646 - 17 = 337, which
  // is used. At 100 or less the column goes back to its 340 and the list scrolls sideways.
  ListView_SetColumnWidth(list_, Local, rest > scale(100) ? rest : scale(kColumns[Local].width));
}

bool JournalList::onNotify(const NMHDR& header, LRESULT& result) {
  if (header.hwndFrom == ListView_GetHeader(list_)) {
    // The columns keep their widths, as the grid always did.
    if (header.code == HDN_BEGINTRACKW || header.code == HDN_BEGINTRACKA || header.code == HDN_DIVIDERDBLCLICKW) {
      // TRUE makes the header refuse the drag. It may send the wide or the ANSI code, so both are
      // caught.
      result = TRUE;
      return true;
    }
    return false;
  }
  if (header.hwndFrom != list_) return false;
  switch (header.code) {
    case LVN_GETDISPINFOW:
      fillCell(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
      result = 0;
      return true;
    case NM_CUSTOMDRAW:
      result = customDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)));
      return true;
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      // Counts only a row turning selected; a lost selection, a focus change and the index -1,
      // which means all rows, are left out.
      const bool picked = (change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) &&
                          !(change.uOldState & LVIS_SELECTED) && change.iItem >= 0;
      if (picked && !following_ && static_cast<std::size_t>(change.iItem) < journal_.size()) {
        // The operator picked a row: the labels under the grid show it.
        following_ = true;
        // Should the journal announce the new row at once, currentRowChanged finds `following_`
        // set and leaves the selection alone.
        journal_.setCurrentIndex(static_cast<std::size_t>(change.iItem));
        following_ = false;
      }
      result = 0;
      return true;
    }
    default: return false;
  }
}

void JournalList::fillCell(NMLVDISPINFOW& request) {
  LVITEMW& item = request.item;
  // A request beyond the journal's end is left unanswered instead of reading past the rows.
  if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= journal_.size()) return;
  const journal::JournalRow& row = journal_.row(static_cast<std::size_t>(item.iItem));
  // The mask tells which parts of the cell the list wants now; the others stay untouched.
  if (item.mask & LVIF_IMAGE) {
    if (item.iSubItem == Sit) item.iImage = situacaoPicture(row.Situacao);
    if (item.iSubItem == Tp) item.iImage = tipoPicture(row.Tipo);
    if (item.iSubItem != Sit && item.iSubItem != Tp) item.iImage = I_IMAGENONE;
  }
  // The text is copied into the list's own buffer and cut to fit with its closing zero: room for 5
  // keeps 4 characters.
  if ((item.mask & LVIF_TEXT) && item.pszText != nullptr && item.cchTextMax > 0) {
    // The picture cells never show text.
    switch (item.iSubItem) {
      case Inicio: cellText_ = wide(row.HoraInicio); break;
      case Termino: cellText_ = wide(row.HoraTermino); break;
      case Acao: cellText_ = wide(row.AcaoExecutada); break;
      case Local: cellText_ = wide(row.LocalSalvamento); break;
      default: cellText_.clear(); break;
    }
    ::lstrcpynW(item.pszText, cellText_.c_str(), item.cchTextMax);
  }
}

// Each stage asks for the next finer one, from the list to the row to the cell. If one of the
// first two answers were dropped, the cell stage, where the colours are set, would not come.
LRESULT JournalList::customDraw(NMLVCUSTOMDRAW& draw) const {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const auto index = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
      const bool section = index < journal_.size() && journal_.row(index).Tipo == journal::tipo::processo;
      const bool pictureCell = draw.iSubItem == Sit || draw.iSubItem == Tp;
      // A section row is grey over its width; the picture cells stay white.
      draw.clrTextBk = section && !pictureCell ? colors::sectionRow : ::GetSysColor(COLOR_WINDOW);
      draw.clrText = ::GetSysColor(COLOR_WINDOWTEXT);
      return CDRF_NEWFONT;
    }
    default: return CDRF_DODEFAULT;
  }
}

// Runs before the ListView's own procedure and swallows the operator's input while locked.
// Painting and the LVM messages still pass, so follow() can move the selection and scroll during a
// run.
LRESULT CALLBACK JournalList::inputFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) {
  const auto* list = reinterpret_cast<const JournalList*>(self);
  if (list->locked_) {
    switch (message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_MOUSEWHEEL:
      case WM_MOUSEHWHEEL:
      case WM_KEYDOWN:
      case WM_CHAR:
      case WM_VSCROLL:
      case WM_HSCROLL:
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONDBLCLK: return 0;
      default: break;
    }
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

void JournalList::showCount() {
  // The flags keep the scroll position and spare the rows already shown a repaint each time one is
  // added.
  ListView_SetItemCountEx(list_, static_cast<int>(journal_.size()), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

void JournalList::rowAppended(std::size_t) { showCount(); }

void JournalList::rowChanged(std::size_t index) {
  ListView_RedrawItems(list_, static_cast<int>(index), static_cast<int>(index));
}

// The rows after the removed one have moved up, which a new count alone does not repaint, so the
// whole list is drawn again.
void JournalList::rowRemoved(std::size_t) {
  showCount();
  ::InvalidateRect(list_, nullptr, FALSE);
}

void JournalList::cleared() {
  ListView_SetItemCountEx(list_, 0, 0);
  ::InvalidateRect(list_, nullptr, TRUE);
}

void JournalList::currentRowChanged(std::optional<std::size_t> index) {
  if (!following_) follow(index);
}

void JournalList::follow(std::optional<std::size_t> index) {
  // The list sends LVN_ITEMCHANGED before ListView_SetItemState returns, so a plain flag is enough
  // to keep this selection from being taken for the operator's pick.
  following_ = true;
  if (!index) {
    // The index -1 means all rows: selection and focus are cleared everywhere.
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  } else {
    const int row = static_cast<int>(*index);
    ListView_SetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list_, row, FALSE);
  }
  following_ = false;
}

}  // namespace wingui
