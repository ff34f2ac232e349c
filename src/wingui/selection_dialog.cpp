#include "wingui/selection_dialog.h"

#include <commctrl.h>

#include <array>
#include <string>

#include "sysutil/win32/win32_support.h"
#include "window/package_selection.h"
#include "wingui/button_face.h"
#include "wingui/control_ids.h"
#include "wingui/list_columns.h"
#include "wingui/pictures.h"

namespace wingui {
namespace {

using sysutil::win32::wide;

constexpr int kClientWidth = 1008;
constexpr int kClientHeight = 703;
constexpr int kGridPanelHeight = 657;
constexpr UINT_PTR kSelectAllTimer = 1;  // TmChecks

// The tick column is a little wider than the box it holds: the list keeps a margin before it.
constexpr std::array<ColumnDesign, 5> kColumns = {{
    {L".", 24, LVCFMT_LEFT},
    {L"Seq.", 44, LVCFMT_CENTER},
    {L"Nome do Arquivo ou Pasta", 284, LVCFMT_LEFT},
    {L"Tipo", 53, LVCFMT_CENTER},
    {L"Caminho Local", 567, LVCFMT_LEFT},
}};
enum Column { Marcado, Seq, Nome, Tipo, CaminhoLocal };

HWND child(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, const RECT& place) {
  return ::CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
}

class TFSelecionaAtualizar {
 public:
  TFSelecionaAtualizar(window::PackageCatalogue& catalogue, HWND owner);
  ~TFSelecionaAtualizar();
  void run();

  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK gridFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void FormCreate();
  void fillGrid();
  void showTick(int row);
  LRESULT onNotify(const NMHDR& header);
  void bsSkinDBGrid1CellClick(const NMITEMACTIVATE& click);
  void CheckBox2Click();
  void TmChecksTimer();
  void BtnFecharClick();
  // True for the keys the dialog swallows (Escape, Alt+F4).
  static bool FormKeyDown(const MSG& message);

  window::PackageCatalogue& catalogue_;
  HWND owner_;
  Scale scale_;
  Font gridFont_;
  Font windowFont_;
  HWND dialog_ = nullptr;
  HWND bsSkinDBGrid1 = nullptr;
  HWND CheckBox2 = nullptr;
  HWND BtnFechar = nullptr;
  HBRUSH oddRowBrush_ = nullptr;
  bool applyingTicks_ = false;
  bool confirmed_ = false;
};

void registerClass() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &TFSelecionaAtualizar::windowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kSelectionDialogClass;
    windowClass.hIcon = applicationIcon(::GetSystemMetrics(SM_CXICON));
    return ::RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

TFSelecionaAtualizar::TFSelecionaAtualizar(window::PackageCatalogue& catalogue, HWND owner)
    : catalogue_(catalogue),
      owner_(owner),
      scale_(densityOf(owner)),
      gridFont_(L"Tahoma", 13, true, scale_),
      windowFont_(L"Tahoma", 11, false, scale_),
      oddRowBrush_(::CreateSolidBrush(colors::oddRow)) {
  registerClass();
  // No title-bar buttons: a caption only, at the screen's top-left corner.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
  RECT outer{0, 0, scale_(kClientWidth), scale_(kClientHeight)};
  ::AdjustWindowRectEx(&outer, style, FALSE, WS_EX_DLGMODALFRAME);
  dialog_ = ::CreateWindowExW(WS_EX_DLGMODALFRAME, kSelectionDialogClass,
                              L"Selecione os arquivos e Pastas que deseja atualizar", style, 0, 0,
                              outer.right - outer.left, outer.bottom - outer.top, owner, nullptr,
                              ::GetModuleHandleW(nullptr), this);
  FormCreate();
}

TFSelecionaAtualizar::~TFSelecionaAtualizar() {
  if (dialog_ != nullptr) ::DestroyWindow(dialog_);
  ::DeleteObject(oddRowBrush_);
}

void TFSelecionaAtualizar::FormCreate() {
  const RECT grid{0, 0, scale_(kClientWidth), scale_(kGridPanelHeight)};
  bsSkinDBGrid1 = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | WS_HSCROLL | LVS_REPORT |
                                        LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                                    grid.left, grid.top, grid.right, grid.bottom, dialog_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdSelectionGrid)),
                                    ::GetModuleHandleW(nullptr), nullptr);
  ListView_SetExtendedListViewStyle(bsSkinDBGrid1,
                                    LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  ::SendMessageW(bsSkinDBGrid1, WM_SETFONT, reinterpret_cast<WPARAM>(gridFont_.get()), FALSE);
  insertColumns(bsSkinDBGrid1, kColumns, scale_);
  ::SetWindowSubclass(bsSkinDBGrid1, &TFSelecionaAtualizar::gridFilter, 1, 0);
  fillGrid();

  // The select-all box lies over the title of the tick column, which starts at
  // the list's edge (the list has no row-indicator column before it).
  CheckBox2 = child(dialog_, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, IdCheckBox2,
                    {scale_(5), scale_(3), scale_(5 + 16), scale_(3 + 17)});
  ::SendMessageW(CheckBox2, BM_SETCHECK, BST_CHECKED, 0);
  ::SetWindowPos(CheckBox2, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  BtnFechar = child(dialog_, L"BUTTON", L"Confirmar Selecionados", BS_OWNERDRAW | WS_TABSTOP, IdSelectionConfirm,
                    {scale_(752), scale_(659), scale_(752 + 252), scale_(659 + 39)});
  ::SendMessageW(BtnFechar, WM_SETFONT, reinterpret_cast<WPARAM>(gridFont_.get()), FALSE);
}

void TFSelecionaAtualizar::fillGrid() {
  const auto& records = catalogue_.records();
  applyingTicks_ = true;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const window::PackageRecord& record = records[i];
    const int row = static_cast<int>(i);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    std::wstring empty;
    item.pszText = empty.data();
    ListView_InsertItem(bsSkinDBGrid1, &item);
    const std::wstring texts[] = {std::to_wstring(record.Id), wide(window::NomeTratadoArquivo(record)),
                                  wide(record.ExePasta.text()), wide(record.CaminhoLocal)};
    for (int column = Seq; column <= CaminhoLocal; ++column) {
      std::wstring text = texts[column - Seq];
      ListView_SetItemText(bsSkinDBGrid1, row, column, text.data());
    }
    ListView_SetCheckState(bsSkinDBGrid1, row, window::isTicked(record.marcado));
  }
  applyingTicks_ = false;
  if (!records.empty()) ListView_SetItemState(bsSkinDBGrid1, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void TFSelecionaAtualizar::showTick(int row) {
  applyingTicks_ = true;
  ListView_SetCheckState(bsSkinDBGrid1, row,
                         window::isTicked(catalogue_.records()[static_cast<std::size_t>(row)].marcado));
  applyingTicks_ = false;
}

void TFSelecionaAtualizar::run() {
  ::EnableWindow(owner_, FALSE);
  ::ShowWindow(dialog_, SW_SHOW);
  ::SetForegroundWindow(dialog_);
  ::SetFocus(bsSkinDBGrid1);
  MSG message{};
  while (!confirmed_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (FormKeyDown(message)) continue;
    if (::IsDialogMessageW(dialog_, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  if (message.message == WM_QUIT) ::PostQuitMessage(static_cast<int>(message.wParam));
  ::EnableWindow(owner_, TRUE);
  ::ShowWindow(dialog_, SW_HIDE);
  ::SetForegroundWindow(owner_);
}

bool TFSelecionaAtualizar::FormKeyDown(const MSG& message) {
  if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) return true;
  return message.message == WM_SYSKEYDOWN && message.wParam == VK_F4;
}

LRESULT CALLBACK TFSelecionaAtualizar::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<TFSelecionaAtualizar*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || self->dialog_ != window) return ::DefWindowProcW(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

LRESULT TFSelecionaAtualizar::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IdCheckBox2 && HIWORD(wParam) == BN_CLICKED) CheckBox2Click();
      if (LOWORD(wParam) == IdSelectionConfirm && HIWORD(wParam) == BN_CLICKED) BtnFecharClick();
      return 0;
    case WM_NOTIFY: return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_TIMER:
      if (wParam == kSelectAllTimer) TmChecksTimer();
      return 0;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.hwndItem != BtnFechar) break;
      drawButton(item, {picture("confirmar", scale_(28)), scale_(28), gridFont_.get(), colors::blue,
                        ::GetSysColor(COLOR_BTNFACE), true, false});
      return TRUE;
    }
    case WM_SYSCOMMAND:
      // No close from the system menu or Alt+F4 either.
      if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
      break;
    case WM_CLOSE: return 0;
    default: break;
  }
  return ::DefWindowProcW(dialog_, message, wParam, lParam);
}

LRESULT TFSelecionaAtualizar::onNotify(const NMHDR& header) {
  if (header.hwndFrom == ListView_GetHeader(bsSkinDBGrid1)) {
    // The columns keep their widths.
    return header.code == HDN_BEGINTRACKW || header.code == HDN_DIVIDERDBLCLICKW ? TRUE : 0;
  }
  if (header.hwndFrom != bsSkinDBGrid1) return 0;
  switch (header.code) {
    case LVN_ITEMCHANGING: {
      // The ticks follow the catalogue only: the list's own toggles (space bar,
      // a click on the box) are refused, the click is handled below.
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      const bool tickChange = (change.uChanged & LVIF_STATE) &&
                              ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK) != 0;
      return tickChange && !applyingTicks_ ? TRUE : FALSE;
    }
    case NM_CLICK: bsSkinDBGrid1CellClick(reinterpret_cast<const NMITEMACTIVATE&>(header)); return 0;
    case NM_CUSTOMDRAW: {
      auto& draw = *reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header));
      if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        // The first, third, fifth ... row.
        if (draw.nmcd.dwItemSpec % 2 == 0) draw.clrTextBk = colors::oddRow;
        draw.clrText = colors::menuHighlight;
        return CDRF_NEWFONT;
      }
      return CDRF_DODEFAULT;
    }
    default: return 0;
  }
}

void TFSelecionaAtualizar::bsSkinDBGrid1CellClick(const NMITEMACTIVATE& click) {
  LVHITTESTINFO hit{};
  hit.pt = click.ptAction;
  if (ListView_SubItemHitTest(bsSkinDBGrid1, &hit) < 0 || hit.iItem < 0) return;
  // Clicks on other columns only select the row.
  if (hit.iSubItem != Marcado) return;
  window::togglePackage(catalogue_, static_cast<std::size_t>(hit.iItem));
  showTick(hit.iItem);
}

void TFSelecionaAtualizar::CheckBox2Click() {
  // The walk runs after the click has been handled, as the box's own paint comes first.
  ::SetTimer(dialog_, kSelectAllTimer, 1, nullptr);
}

void TFSelecionaAtualizar::TmChecksTimer() {
  ::KillTimer(dialog_, kSelectAllTimer);
  const int current = ListView_GetNextItem(bsSkinDBGrid1, -1, LVNI_FOCUSED);
  window::setAllPackages(catalogue_, ::SendMessageW(CheckBox2, BM_GETCHECK, 0, 0) == BST_CHECKED);
  for (int row = 0; row < static_cast<int>(catalogue_.size()); ++row) showTick(row);
  if (current >= 0) ListView_SetItemState(bsSkinDBGrid1, current, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void TFSelecionaAtualizar::BtnFecharClick() { confirmed_ = true; }

LRESULT CALLBACK TFSelecionaAtualizar::gridFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                  DWORD_PTR) {
  // The grid scrolls by its bars and keys only.
  if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) return 0;
  return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

void selectPackages(window::PackageCatalogue& catalogue, HWND owner) {
  TFSelecionaAtualizar dialog(catalogue, owner);
  dialog.run();
}

}  // namespace wingui
