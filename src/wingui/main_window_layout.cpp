// The controls of the main window and where they stand: the top panel of
// identity and options with the three buttons at its right, the status line
// with the progress bar, and the two pages (journal and error list). Places
// are design pixels (96 dots per inch), scaled to the screen's density.
#include <windows.h>
#include <commctrl.h>

#include "sysutil/win32/win32_support.h"
#include "window/operator_stop_texts.h"
#include "wingui/control_ids.h"
#include "wingui/journal_list.h"
#include "wingui/main_window.h"

namespace wingui {
namespace {

// The tab control takes this width less 3 pixels on each side (1008 - 6 = 1002). The top panel and
// the status line have literal places, so a new width here would not move them.
constexpr int kClientWidth = 1008;
// The progress bar ends at 144 + 16 = 160, which leaves 4 pixels above the pages.
constexpr int kPagesTop = 164;
// It must hold two 20-pixel lines (2 + 20 + 1 + 20 = 43) and a 40-pixel button 3 pixels down (also
// 43), which leaves 3 pixels at the bottom.
constexpr int kStripHeight = 46;  // the current row's texts and the page's two image buttons, under the grid
constexpr wchar_t kPageClass[] = L"UpdaterPage";

// Turns a place and a size into edges, with right and bottom just outside the area: at(3, 2, 420,
// 54) gives {3, 2, 423, 56}.
RECT at(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// A page container: its controls' notifications go to the main window, as if they were its own.
LRESULT CALLBACK pageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Controls send these messages to their direct parent, which is the page. Without the
  // forwarding, clicks, owner drawing and colours on the pages would end in the default procedure.
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    // The parent's result has to go back to the control: for a colour message it is the brush to
    // paint with, and some notifications act on it too.
    case WM_CTLCOLORBTN: return ::SendMessageW(::GetParent(page), message, wParam, lParam);
    default: return ::DefWindowProcW(page, message, wParam, lParam);
  }
}

// The static local makes the registration run once, however many pages are made, since a class
// name can be registered only once per module.
void registerPageClass() {
  static const bool registered = [] {
    WNDCLASSEXW pageClass{};
    pageClass.cbSize = sizeof pageClass;
    pageClass.lpfnWndProc = &pageProc;
    pageClass.hInstance = ::GetModuleHandleW(nullptr);
    pageClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // Windows takes a system colour here as its index plus one, so that index 0 is not mistaken
    // for no brush.
    pageClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    pageClass.lpszClassName = kPageClass;
    return ::RegisterClassExW(&pageClass) != 0;
  }();
  (void)registered;
}

// A group box draws its frame and title only; under the window's clipping of
// its children nobody would paint the ground inside it.
LRESULT CALLBACK groupBoxGround(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message == WM_ERASEBKGND) {
    // For this message wParam carries the device context. The brush belongs to the system and must
    // not be deleted.
    RECT area{};
    ::GetClientRect(box, &area);
    ::FillRect(reinterpret_cast<HDC>(wParam), &area, ::GetSysColorBrush(COLOR_BTNFACE));
    // A nonzero result says the ground is painted, so no further erasing follows.
    return TRUE;
  }
  // The frame and the title still come from the button class's own procedure.
  return ::DefSubclassProc(box, message, wParam, lParam);
}

// SS_NOPREFIX shows an ampersand in a name as it is instead of underlining the next letter,
// SS_CENTERIMAGE centres the single line vertically, and a text too long for its place ends in an
// ellipsis.
constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE | SS_ENDELLIPSIS;
constexpr DWORD kCentredLabel = SS_CENTER | SS_NOPREFIX | SS_CENTERIMAGE;
constexpr DWORD kGroup = BS_GROUPBOX;
constexpr DWORD kRadio = BS_RADIOBUTTON | WS_TABSTOP;  // the model decides which one is checked
// An owner-drawn button gets no picture or text painted by Windows: it asks its parent through
// WM_DRAWITEM.
constexpr DWORD kPictureButton = BS_OWNERDRAW | WS_TABSTOP;

}  // namespace

// Creates the control with no size and records it in placed_, from which applyFonts and layout
// work. A control placed after those two have run stays at zero size in the system font until they
// run again. For a child window the menu argument carries the control's id.
HWND MainWindow::place(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT design,
                       FontRole font, DWORD exStyle) {
  HWND control = ::CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0,
                                   0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   ::GetModuleHandleW(nullptr), nullptr);
  placed_.push_back({control, design, font});
  return control;
}

// The page is a child of the main window and a sibling of the tab control, not its child. It
// starts hidden, without WS_VISIBLE, and stays out of placed_, because layoutPages sizes it.
// WS_EX_CONTROLPARENT lets dialog-style Tab navigation reach the controls inside.
HWND MainWindow::makePage(int id) {
  registerPageClass();
  return ::CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                           0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           ::GetModuleHandleW(nullptr), nullptr);
}

// Needs window_, fonts_ and scale_ ready beforehand. The handles it fills in are the ones
// bindControls hands on, so binding comes after it.
void MainWindow::createControls() {
  tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                               0, 0, window_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  controls_.setTooltip(tooltip_);
  createPages();
  createStatusLine();
  createTopPanel();
  // Fonts go before the layout: the height of the tab strip depends on its font, and layoutPages
  // asks the tab control how much room the strip leaves.
  applyFonts();
  layout();
}

void MainWindow::createTopPanel() {
  const HWND w = window_;
  // The boxes of a row stand 4 pixels apart: this one ends at 3 + 420 = 423 and the next begins at
  // 427. A label inside starts 8 pixels in and is 16 narrower than its box.
  GbNomeEmpresa = place(w, L"BUTTON", L" Nome da Empresa ", kGroup, IdGbNomeEmpresa, at(3, 2, 420, 54), FontRole::Regular);
  LbNomeEmpresa = place(w, L"STATIC", L"", kLabel, IdLbNomeEmpresa, at(11, 18, 404, 32), FontRole::Value);
  GbTerminal = place(w, L"BUTTON", L" Terminal", kGroup, IdGbTerminal, at(427, 2, 180, 54), FontRole::Regular);
  LbTerminal = place(w, L"STATIC", L"", kLabel, IdLbTerminal, at(435, 18, 164, 32), FontRole::Value);
  GbCliente = place(w, L"BUTTON", L" Cliente ", kGroup, IdGbCliente, at(611, 2, 138, 54), FontRole::Regular);
  LbCliente = place(w, L"STATIC", L"", kCentredLabel, IdLbCliente, at(619, 18, 122, 32), FontRole::Value);

  GbComoAtualizar = place(w, L"BUTTON", L" Como deseja Atualizar ", kGroup, IdGbComoAtualizar, at(3, 60, 292, 57),
                          FontRole::Regular);
  // WS_GROUP opens a group for the arrow keys, which runs up to the next control with that style.
  // The second radio button therefore goes without it, or the two would be separate groups.
  RbBuscaServidorZoz = place(w, L"BUTTON", L"", kRadio | WS_GROUP, IdRbBuscaServidorZoz, at(11, 76, 278, 18),
                             FontRole::Regular);
  RbBuscaUnidadeLocal = place(w, L"BUTTON", L"", kRadio, IdRbBuscaUnidadeLocal, at(11, 95, 278, 18), FontRole::Regular);
  GbVersaoAtual =
      place(w, L"BUTTON", L" Versão atual (BD) ", kGroup, IdGbVersaoAtual, at(299, 60, 112, 57), FontRole::Regular);
  LbVersaoAtual = place(w, L"STATIC", L"", kCentredLabel, IdLbVersaoAtual, at(305, 78, 100, 34), FontRole::Version);
  GbVersaoLiberada =
      place(w, L"BUTTON", L" Versão Liberada", kGroup, IdGbVersaoLiberada, at(415, 60, 112, 57), FontRole::Regular);
  LbVersaoLiberada =
      place(w, L"STATIC", L"", kCentredLabel, IdLbVersaoLiberada, at(421, 78, 100, 34), FontRole::Version);

  // " Download por  " and " Banco de Dados " share one place; at most one is shown.
  GbTipoDownload = place(w, L"BUTTON", L"", kGroup, IdGbTipoDownload, at(531, 60, 106, 57), FontRole::Regular);
  RbHttp = place(w, L"BUTTON", L"", kRadio | WS_GROUP, IdRbHttp, at(539, 76, 94, 18), FontRole::Regular);
  RbFtp = place(w, L"BUTTON", L"", kRadio, IdRbFtp, at(539, 95, 94, 18), FontRole::Regular);
  GbAtualizaBD = place(w, L"BUTTON", L"", kGroup, IdGbAtualizaBD, at(531, 60, 106, 57), FontRole::Regular);
  CbRodaScripts =
      place(w, L"BUTTON", L"", BS_CHECKBOX | WS_TABSTOP | WS_GROUP, IdCbRodaScripts, at(539, 80, 94, 20), FontRole::Regular);

  // " Tempo " and " Atualizar " share one place too: the choice before a run, the clock during it.
  GbTempo = place(w, L"BUTTON", L"", kGroup, IdGbTempo, at(641, 60, 108, 57), FontRole::Regular);
  LbTempo = place(w, L"STATIC", L"", kCentredLabel, IdLbTempo, at(647, 78, 96, 34), FontRole::Version);
  GbSelecao = place(w, L"BUTTON", L"", kGroup, IdGbSelecao, at(641, 60, 108, 57), FontRole::Regular);
  RbTodos = place(w, L"BUTTON", L"", kRadio | WS_GROUP, IdRbTodos, at(649, 76, 96, 18), FontRole::Regular);
  RbSelecionar = place(w, L"BUTTON", L"", kRadio, IdRbSelecionar, at(649, 95, 96, 18), FontRole::Regular);

  // Three buttons of 36 pixels with gaps of 3 fill the height from 3 to 117, level with the bottom
  // of the group boxes (60 + 57).
  BtnAtualizar = place(w, L"BUTTON", L"", kPictureButton | WS_GROUP, IdBtnAtualizar, at(755, 3, 250, 36), FontRole::Status);
  BtnCancelar = place(w, L"BUTTON", L"", kPictureButton, IdBtnCancelar, at(755, 42, 250, 36), FontRole::Status);
  BtnFechar = place(w, L"BUTTON", L"", kPictureButton, IdBtnFechar, at(755, 81, 250, 36), FontRole::Status);

  // A group box is a frame only: it lies under the controls inside it (a child
  // made later lies under those made before it).
  for (HWND box : {GbNomeEmpresa, GbTerminal, GbCliente, GbComoAtualizar, GbVersaoAtual, GbVersaoLiberada,
                   GbTipoDownload, GbAtualizaBD, GbTempo, GbSelecao}) {
    ::SetWindowPos(box, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowSubclass(box, &groupBoxGround, 1, 0);
  }

  // The notice after a background download lies over the group boxes, its arrow just left of the update button.
  PnAvisoClique = place(w, L"STATIC", L"", kCentredLabel, IdPnAvisoClique, at(3, 4, 746, 113), FontRole::Notice);
  // The sums are the notice's own corner (3, 4) plus an offset inside it, so the picture has to
  // move along when the notice does. Its right edge, 695 + 50 = 745, stays within the notice's
  // 749.
  img01 = place(w, L"STATIC", L"", SS_OWNERDRAW, IdImg01, at(3 + 692, 4 + 3, 50, 48), FontRole::Regular);
  // The order matters: the picture is raised last and ends up above the notice. The other way
  // round the notice would cover it.
  for (HWND top : {PnAvisoClique, img01}) ::SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void MainWindow::createStatusLine() {
  const HWND w = window_;
  // SS_NOTIFY: where the desktop has no notification area the notices stand here, and a click answers them.
  LbGeral = place(w, L"STATIC", L"", kLabel | SS_NOTIFY, IdLbGeral, at(6, 122, 740, 20), FontRole::Status);
  // Right-aligned, so a longer text grows to the left and its end stays at 1003.
  LbSize = place(w, L"STATIC", L"", SS_RIGHT | SS_NOPREFIX | SS_CENTERIMAGE, IdLbSize, at(905, 122, 98, 20),
                 FontRole::Status);
  BarraAtual = place(w, PROGRESS_CLASSW, L"", PBS_SMOOTH, IdBarraAtual, at(4, 144, 1000, 16), FontRole::Regular);
}

void MainWindow::createPages() {
  // The size given here is not used for the layout: layout skips the tab control, and layoutPages
  // takes its height from the client area.
  PageControl1 = place(window_, WC_TABCONTROLW, L"", WS_TABSTOP, IdPageControl1, at(3, kPagesTop, 1002, 500),
                       FontRole::PageTitles);
  for (int page = 0; page < 2; ++page) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // pszText wants a writable buffer, which a string literal is not. The tabs start without
    // captions.
    std::wstring empty;
    item.pszText = empty.data();
    TabCtrl_InsertItem(PageControl1, page, &item);
  }
  TsAndamento = makePage(IdPageControl1 + 100);
  TsLogs = makePage(IdPageControl1 + 101);

  // The list makes its own window, so place cannot record it.
  journal_ = std::make_unique<JournalList>(TsAndamento, IdBsSkinDBGrid1, state_.TbAndamento);
  // Entered by hand so that applyFonts reaches the list as well. The empty rectangle is never
  // used, since layoutPages works out the place.
  placed_.push_back({journal_->handle(), {}, FontRole::Regular});
  // The strip under the grid: places are set by layoutPages from the page's size.
  LbAcaoExecutada = place(TsAndamento, L"STATIC", L"Ação Executada:", kLabel, IdLbAcaoExecutada, {}, FontRole::Caption);
  LbLocalSalvamento =
      place(TsAndamento, L"STATIC", L"Local Salvamento:", kLabel, IdLbLocalSalvamento, {}, FontRole::Caption);
  DBText1 = place(TsAndamento, L"STATIC", L"", kLabel, IdDBText1, {}, FontRole::Status);
  DBText2 = place(TsAndamento, L"STATIC", L"", kLabel, IdDBText2, {}, FontRole::Status);
  // The temporary wide string lives until the whole call is over, long enough for the window to
  // copy its text.
  BtnParar = place(TsAndamento, L"BUTTON", sysutil::win32::wide(window::operator_stop_texts::kStopUpdate).c_str(),
                   kPictureButton, IdBtnParar, {}, FontRole::Regular);
  BtnSalvar = place(TsAndamento, L"BUTTON", L"Salvar o histórico da atualização", kPictureButton, IdBtnSalvar, {},
                    FontRole::Regular);

  // With ES_AUTOHSCROLL long error lines are not wrapped but scrolled sideways. Being read-only,
  // the box asks for its colours with WM_CTLCOLORSTATIC, not WM_CTLCOLOREDIT.
  mErros = place(TsLogs, L"EDIT", L"",
                 ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                 IdMErros, {}, FontRole::Errors, WS_EX_CLIENTEDGE);
}

// A control does not take over the font it is given. The fonts must outlive their use here, and
// whenever fonts_ is replaced this has to run again.
void MainWindow::applyFonts() {
  for (const Placed& control : placed_) {
    HFONT font = nullptr;
    switch (control.font) {
      case FontRole::Regular: font = fonts_->regular.get(); break;
      case FontRole::PageTitles: font = fonts_->pageTitles.get(); break;
      case FontRole::Value: font = fonts_->value.get(); break;
      case FontRole::Version: font = fonts_->version.get(); break;
      case FontRole::Status: font = fonts_->status.get(); break;
      case FontRole::Caption: font = fonts_->caption.get(); break;
      case FontRole::Notice: font = fonts_->notice.get(); break;
      case FontRole::Errors: font = fonts_->errors.get(); break;
    }
    ::SendMessageW(control.control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
}

// Places are scaled from the design pixels each time, never from the current position, so rounding
// does not build up when the density changes repeatedly.
void MainWindow::layout() {
  for (const Placed& control : placed_) {
    // Controls on the pages have a page as parent, and their rectangles are empty: moving them
    // here would shrink them to nothing.
    if (::GetParent(control.control) != window_ || control.control == PageControl1) continue;
    const RECT screen = scale_(control.design);
    ::SetWindowPos(control.control, nullptr, screen.left, screen.top, screen.right - screen.left,
                   screen.bottom - screen.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  layoutPages();
}

// Works from the outside in: the tab control, the pages within it, then the controls on each page.
// The width comes from the design, the height from the actual client area.
void MainWindow::layoutPages() {
  RECT client{};
  ::GetClientRect(window_, &client);
  const int pagesTop = scale_(kPagesTop);
  const int width = scale_(kClientWidth - 6);
  // What is left under the top part, less a 3-pixel margin: at 96 dots per inch a client height of
  // 600 gives 600 - 164 - 3 = 433.
  const int height = client.bottom - pagesTop - scale_(3);
  ::SetWindowPos(PageControl1, HWND_BOTTOM, scale_(3), pagesTop, width, height, SWP_NOACTIVATE);
  // TCM_ADJUSTRECT with FALSE turns the control's outer rectangle into the area left for a page.
  // It starts from 0, 0, so the result is then shifted to where the tab control stands in the
  // window.
  RECT area{0, 0, width, height};
  ::SendMessageW(PageControl1, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  ::OffsetRect(&area, scale_(3), pagesTop);
  // Both pages get the same area and are raised above the tab control, a sibling that would
  // otherwise cover them.
  for (HWND page : {TsAndamento, TsLogs}) {
    ::SetWindowPos(page, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_NOACTIVATE);
  }
  const int pageWidth = area.right - area.left;
  const int pageHeight = area.bottom - area.top;
  auto move = [](HWND control, int left, int top, int w, int h) {
    ::SetWindowPos(control, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  };

  const int strip = scale_(kStripHeight);
  const int gap = scale_(2);
  // Leaves one gap above the grid and one between it and the strip: on a page 400 high it runs
  // from 2 to 352, and the strip starts at 354.
  move(journal_->handle(), gap, gap, pageWidth - 2 * gap, pageHeight - strip - 2 * gap);
  journal_->layout(scale_);
  const int stripTop = pageHeight - strip;
  const int captionWidth = scale_(128);
  const int buttonSize = scale_(40);
  // The 10 pixels are the 6 between the two buttons and 4 at the right edge: the second button
  // starts at pageWidth - 44 and ends at pageWidth - 4.
  const int buttonsLeft = pageWidth - 2 * buttonSize - scale_(10);
  const int valueLeft = scale_(6) + captionWidth + scale_(6);
  const int line = scale_(20);
  move(LbAcaoExecutada, scale_(6), stripTop + scale_(2), captionWidth, line);
  move(LbLocalSalvamento, scale_(6), stripTop + scale_(2) + line + scale_(1), captionWidth, line);
  // The texts take the width between captions and buttons, so they are what gives way on a
  // narrower page: 994 pixels leave 904 - 140 - 6 = 758.
  move(DBText1, valueLeft, stripTop + scale_(2), buttonsLeft - valueLeft - scale_(6), line);
  move(DBText2, valueLeft, stripTop + scale_(2) + line + scale_(1), buttonsLeft - valueLeft - scale_(6), line);
  move(BtnParar, buttonsLeft, stripTop + scale_(3), buttonSize, buttonSize);
  move(BtnSalvar, buttonsLeft + buttonSize + scale_(6), stripTop + scale_(3), buttonSize, buttonSize);

  // This page has no strip, so the error list takes the full height less the two gaps.
  move(mErros, gap, gap, pageWidth - 2 * gap, pageHeight - 2 * gap);
}

// Pairs the window handles with their models, and must run after createControls, while the handles
// are set. Frames with fixed titles, such as GbCliente, are not bound and keep the text they were
// created with.
void MainWindow::bindControls() {
  // A reference, not a copy: the bindings have to see the live model.
  window::Controls& c = state_.controls;
  using Kind = ControlBinding::Kind;
  controls_.bind(LbNomeEmpresa, c.LbNomeEmpresa, Kind::Label);
  controls_.bind(LbTerminal, c.LbTerminal, Kind::Label);
  controls_.bind(LbCliente, c.LbCliente, Kind::Label);
  controls_.bind(LbVersaoAtual, c.LbVersaoAtual, Kind::Label);
  controls_.bind(LbVersaoLiberada, c.LbVersaoLiberada, Kind::Label);
  controls_.bind(RbBuscaServidorZoz, c.RbBuscaServidorZoz, Kind::Button);
  controls_.bind(RbBuscaUnidadeLocal, c.RbBuscaUnidadeLocal, Kind::Button);
  controls_.bind(GbTipoDownload, c.GbTipoDownload, Kind::GroupBox);
  // The enclosing box's model goes along because the radio button is the box's sibling, not its
  // child: hiding the box's window alone would leave the button on the screen.
  controls_.bind(RbHttp, c.RbHttp, Kind::Button, &c.GbTipoDownload);
  controls_.bind(RbFtp, c.RbFtp, Kind::Button, &c.GbTipoDownload);
  controls_.bind(GbAtualizaBD, c.GbAtualizaBD, Kind::GroupBox);
  controls_.bind(CbRodaScripts, c.CbRodaScripts, Kind::Button, &c.GbAtualizaBD);
  controls_.bind(GbTempo, c.GbTempo, Kind::GroupBox);
  controls_.bind(LbTempo, c.LbTempo, Kind::Label, &c.GbTempo);
  controls_.bind(GbSelecao, c.GbSelecao, Kind::GroupBox);
  controls_.bind(RbTodos, c.RbTodos, Kind::Button, &c.GbSelecao);
  controls_.bind(RbSelecionar, c.RbSelecionar, Kind::Button, &c.GbSelecao);
  controls_.bind(LbGeral, c.LbGeral, Kind::Label);
  controls_.bind(LbSize, c.LbSize, Kind::Label);
  controls_.bind(BarraAtual, c.BarraAtual, Kind::ProgressBar);
  controls_.bind(BtnAtualizar, c.BtnAtualizar, Kind::Label);
  controls_.bind(BtnCancelar, c.BtnCancelar, Kind::Label);
  controls_.bind(BtnFechar, c.BtnFechar, Kind::Label);
  controls_.bind(PnAvisoClique, c.PnAvisoClique, Kind::Label);
  // img01 shows with the notice panel it lies on: syncFromModel sees to it.
  controls_.bind(BtnSalvar, c.BtnSalvar, Kind::Plain);
  // Both page buttons already got their fixed texts in createPages.
  controls_.bind(BtnParar, c.BtnParar, Kind::Plain);
}

}  // namespace wingui
