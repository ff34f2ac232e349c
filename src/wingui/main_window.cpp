/*
 * Puts the updater's model on the screen and brings the operator's actions back to it. Clicks,
 * keys, timers and tray events arrive as messages, call a handler of `updater_` and then go
 * through afterHandler, while syncFromModel carries `state_` to the controls. The `shown...`
 * members remember what is already on the screen, so a sync touches only what differs. Work that
 * holds the thread keeps the window alive through processMessages, which handles input too, or
 * repaintOnly, which only paints. `endRequested_` ends the loop and is also what lets a close
 * message through.
 */
#include "wingui/main_window.h"

#include <commctrl.h>

#include <cstdlib>

#include "sysutil/win32/win32_support.h"
#include "window/installation_paths.h"
#include "wingui/button_face.h"
#include "wingui/control_ids.h"
#include "wingui/journal_list.h"
#include "wingui/message_box.h"
#include "wingui/model_timers.h"
#include "wingui/pictures.h"
#include "wingui/save_dialog.h"
#include "wingui/selection_dialog.h"
#include "wingui/tray_icon.h"

namespace wingui {
namespace {

using sysutil::win32::wide;

// The model keeps the outer size the window had at design (1024 x 709 for a
// 1008 x 670 client area); the system's own frame comes on top of the client area.
constexpr int kDesignFrameWidth = 1024 - 1008;
// The frame is 16 by 39 pixels; syncGeometry takes it off the model's size before it adds the
// system's real one.
constexpr int kDesignFrameHeight = 709 - 670;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;  // no title-bar buttons
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
// A later copy asks this one forward through an event: looked at this often.
constexpr UINT_PTR kActivationTimer = 1;
constexpr UINT kActivationCheckMs = 250;
// One message pass stops after this long even when messages keep coming, so the work goes on.
constexpr DWORD kPassLimitMs = 100;
// Often enough to look alive, rarely enough to cost nothing.
constexpr DWORD kRepaintEveryMs = 25;

// The static registers the class once per process, so the procedure given in the first call stays
// for all later windows.
void registerWindowClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A class names a system colour by its number plus one, so that 0 can still mean no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kMainWindowClass;
    windowClass.hIcon = applicationIcon(::GetSystemMetrics(SM_CXICON));
    windowClass.hIconSm = applicationIcon(::GetSystemMetrics(SM_CXSMICON));
    return ::RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

// Joins the lines from `from` on, with a line break between them and none at either end: a, b, c
// from 1 gives b, break, c. From the end or beyond it gives an empty text.
std::wstring joinedLines(const std::vector<std::string>& lines, std::size_t from) {
  std::wstring text;
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (i > from) text += L"\r\n";
    text += wide(lines[i]);
  }
  return text;
}

}  // namespace

// `state_` is taken from `updater_`, so `updater_` must be built first. It receives this view
// before the window, the timers and the tray exist. `this` goes along as the last argument of
// CreateWindowExW for windowProc to find.
MainWindow::MainWindow(window::Platform platform, std::string applicationTitle)
    : updater_(*this, std::move(platform), std::move(applicationTitle)), state_(updater_.state()) {
  registerWindowClass(&MainWindow::windowProc);
  window_ = ::CreateWindowExW(kExStyle, kMainWindowClass, wide(state_.controls.caption).c_str(), kStyle, 0, 0,
                              state_.controls.geometry.width, state_.controls.geometry.height, nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), this);
  // The density is asked of the window, so the window comes first; the fonts and then the controls
  // are sized by it.
  scale_ = Scale(densityOf(window_));
  fonts_ = std::make_unique<Fonts>(scale_);
  // The system owns this brush and it must not be deleted; `paperBrush_` is the window's own and
  // the destructor deletes it.
  faceBrush_ = ::GetSysColorBrush(COLOR_BTNFACE);
  paperBrush_ = ::CreateSolidBrush(colors::tooltipBackground);
  timers_ = std::make_unique<ModelTimers>(window_);
  tray_ = std::make_unique<TrayIcon>(window_);
  createControls();
  bindControls();
  controls_.applyHint(BtnSalvar, "Salvar o histórico da atualização");

  // These callbacks hold `this`, so the timers and the tray must not outlive the window object. A
  // new handler needs its afterHandler as well.
  timers_->connect(state_.timers.TimerDownload, [this] {
    updater_.TimerDownloadTimer();
    afterHandler();
  });
  timers_->connect(state_.timers.TmMinimizar, [this] {
    updater_.TmMinimizarTimer();
    afterHandler();
  });
  timers_->connect(state_.timers.TimerBalao, [this] {
    updater_.TimerBalaoTimer();
    afterHandler();
  });
  timers_->connect(state_.timers.TimerPanelAviso, [this] {
    updater_.TimerPanelAvisoTimer();
    afterHandler();
  });
  tray_->balloonClicked = [this] {
    updater_.bsTrayIcon1BalloonHintClick();
    afterHandler();
  };
  tray_->doubleClicked = [this] {
    updater_.bsTrayIcon1DblClick();
    afterHandler();
  };
  ::SetTimer(window_, kActivationTimer, kActivationCheckMs, nullptr);
  // Brings the controls level with the model while the window is still hidden.
  syncFromModel();
}

// The timers, the tray and the journal go while their window still exists; the journal has its
// filter to take off a live list. DestroyWindow still sends messages to handle(), which is why
// `tray_` and `journal_` are tested for null there. The brush goes last, when no control can ask
// for it.
MainWindow::~MainWindow() {
  tray_.reset();
  timers_.reset();
  journal_.reset();
  if (window_ != nullptr) ::DestroyWindow(window_);
  if (paperBrush_ != nullptr) ::DeleteObject(paperBrush_);
}

// Measures the whole monitor the window is on, taskbar included. The size is a difference because
// a monitor left of the primary one has negative coordinates: from -1920 to 0 gives 1920.
app::ScreenSize MainWindow::screenSize() const {
  HMONITOR monitor = ::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor == nullptr || !::GetMonitorInfoW(monitor, &info)) {
    return {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  }
  return {info.rcMonitor.right - info.rcMonitor.left, info.rcMonitor.bottom - info.rcMonitor.top};
}

void MainWindow::show() {
  // Until this is set onMoved ignores moves, so placing the hidden window does not count as the
  // operator's doing.
  shown_ = true;
  syncFromModel();
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::UpdateWindow(window_);
  ::SetForegroundWindow(window_);
}

// --- messages -------------------------------------------------------------

void MainWindow::runMessageLoop() {
  // GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end the loop. The end flag is
  // tested before each wait.
  MSG message{};
  while (!endRequested_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(message);
}

void MainWindow::dispatch(MSG& message) {
  // Key preview: the window looks at a key once, before the control that has the focus.
  if (const auto key = keys_.see(message); key && (message.hwnd == window_ || ::IsChild(window_, message.hwnd))) {
    // The stroke is not used up: after the handler the message still goes to the control with the
    // focus.
    updater_.FormKeyDown(key->virtualKey, key->ctrl, key->shift, key->alt);
    afterHandler();
  }
  // Handles Tab and the other dialog keys. When it returns true it has already dispatched the
  // message, and going on would deliver it twice.
  if (::IsDialogMessageW(window_, &message)) return;
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

// Called in the middle of work, so the messages handled here can run the updater's handlers before
// that work has returned.
void MainWindow::processMessages() {
  syncFromModel();
  const DWORD start = ::GetTickCount();
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The message is now off the queue and runMessageLoop would not see it, so the flag carries
    // the end over.
    if (message.message == WM_QUIT) {
      endRequested_ = true;
      break;
    }
    dispatch(message);
    // Tested after the dispatch, so at least one waiting message gets through. The unsigned
    // difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (::GetTickCount() - start > kPassLimitMs) break;
  }
  // Counts as a repaint, so repaintOnly rests for the next 25 ms.
  lastRepaint_ = ::GetTickCount();
}

void MainWindow::repaintOnly() {
  const DWORD now = ::GetTickCount();
  // After a repaint at 1000 a call at 1020 returns at once and one at 1025 paints. 0 stands for no
  // repaint yet.
  if (lastRepaint_ != 0 && now - lastRepaint_ < kRepaintEveryMs) return;
  lastRepaint_ = now;
  syncFromModel();
  // Painting only: input, timers and the tray's messages stay queued for after the
  // wait. Looking into the queue also answers messages other programs send (the
  // system's "is it alive" probes), so the window never reads as hung.
  MSG message{};
  ::PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE);
  ::RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The first message to carry the argument of CreateWindowExW; stored with the window, it leads
  // later messages to their object.
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    // Captions and frames follow the screen's density too (the system needs asking before Windows 10 1703).
    using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
    // Looked up at run time: linked directly, the program would not start on a system without this
    // function.
    if (const auto enable = reinterpret_cast<EnableNonClientDpiScaling>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "EnableNonClientDpiScaling")))) {
      enable(window);
    }
  }
  auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // `window_` is set only when CreateWindowExW returns and the fonts come later still. Messages
  // before that get the default treatment, since handle() relies on both.
  if (self == nullptr || self->window_ != window || self->fonts_ == nullptr) {
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return self->handle(message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // The tray looks first, and what it takes goes no further.
  if (tray_ && tray_->onMessage(message, wParam, lParam)) return 0;
  switch (message) {
    case WM_COMMAND: onCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_NOTIFY: return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
    // A read-only edit such as the error list asks for its colours with the static message, so the
    // three share one handler.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT: return onControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
      if (onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_TIMER:
      if (wParam == kActivationTimer) {
        updater_.checkActivationRequests();
        afterHandler();
        return 0;
      }
      if (timers_->onTimer(wParam)) return 0;
      break;
    case WM_MOVE: onMoved(); return 0;
    case WM_SETCURSOR:
      // The hourglass comes before the hand and the controls' own cursors. TRUE stops the system
      // from setting another one.
      if (hourglass_) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      if (reinterpret_cast<HWND>(wParam) == LbGeral && window::statusLineHoldsNotice(state_)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_DPICHANGED: onDensityChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    // The system uses the low four bits of the command itself, so they are masked off: 0xF063
    // still counts as SC_CLOSE, 0xF060.
    case WM_SYSCOMMAND:
      // No close box: the window ends through "Fechar Atualizador" or the end request.
      if ((wParam & 0xFFF0) == SC_CLOSE && !endRequested_) return 0;
      break;
    case WM_CLOSE:
      // Stops a WM_CLOSE that comes without the system command, for example from another program.
      if (!endRequested_) return 0;
      break;
    default: break;
  }
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::onCommand(int id, int code) {
  // STN_CLICKED of the status line has the same code as a button's BN_CLICKED.
  static_assert(STN_CLICKED == BN_CLICKED);
  if (code != BN_CLICKED) return;
  window::Controls& c = state_.controls;
  // A control the model shows as unavailable does nothing, however the click came.
  auto acts = [](const window::Control& control) { return control.enabled && control.visible; };
  switch (id) {
    case IdBtnAtualizar:
      if (acts(c.BtnAtualizar)) updater_.BtnAtualizarClick();
      break;
    case IdBtnCancelar:
      if (acts(c.BtnCancelar)) updater_.BtnCancelarClick();
      break;
    case IdBtnFechar:
      if (acts(c.BtnFechar)) updater_.BtnFecharClick();
      break;
    case IdBtnSalvar:
      if (acts(c.BtnSalvar)) updater_.BtnSalvarClick();
      break;
    case IdBtnParar:
      if (acts(c.BtnParar)) updater_.BtnPararClick();
      break;
    case IdRbBuscaServidorZoz:
      if (acts(c.RbBuscaServidorZoz)) chooseRadio(c.RbBuscaServidorZoz, c.RbBuscaUnidadeLocal);
      break;
    case IdRbBuscaUnidadeLocal:
      if (acts(c.RbBuscaUnidadeLocal)) chooseRadio(c.RbBuscaUnidadeLocal, c.RbBuscaServidorZoz);
      break;
    case IdRbHttp:
      if (acts(c.RbHttp)) chooseRadio(c.RbHttp, c.RbFtp);
      break;
    case IdRbFtp:
      if (acts(c.RbFtp)) chooseRadio(c.RbFtp, c.RbHttp);
      break;
    case IdRbTodos:
      if (acts(c.RbTodos)) chooseRadio(c.RbTodos, c.RbSelecionar);
      break;
    case IdRbSelecionar:
      if (acts(c.RbSelecionar)) chooseRadio(c.RbSelecionar, c.RbTodos);
      break;
    case IdCbRodaScripts:
      // Flipped in the model, not read from the control.
      if (acts(c.CbRodaScripts)) c.CbRodaScripts.checked = !c.CbRodaScripts.checked;
      break;
    case IdLbGeral:
      if (acts(c.LbGeral)) updater_.LbGeralClick();
      break;
    default: return;
  }
  // Also runs when acts() refused the click; only an unknown number leaves without it.
  afterHandler();
}

// Both halves of a pair are set together, so one and only one is checked afterwards; clicking the
// chosen one again changes nothing.
void MainWindow::chooseRadio(window::Control& chosen, window::Control& other) {
  chosen.checked = true;
  other.checked = false;
}

LRESULT MainWindow::onNotify(const NMHDR& header) {
  LRESULT result = 0;
  if (journal_ && journal_->onNotify(header, result)) {
    // A pick may have changed the current row. This also runs for each cell the list asks for, so
    // it has to stay cheap when nothing changed.
    syncJournalLabels();
    return result;
  }
  // The tab has already moved by the operator's hand: the model follows it, and syncPages then
  // swaps the page windows.
  if (header.hwndFrom == PageControl1 && header.code == TCN_SELCHANGE) {
    state_.controls.PageControl1 =
        TabCtrl_GetCurSel(PageControl1) == 1 ? window::Page::TsLogs : window::Page::TsAndamento;
    syncPages();
  }
  return 0;
}

// The brush returned fills the control behind its text, so it must match the text background set
// here. It is used after the return, which is why both brushes are members.
LRESULT MainWindow::onControlColor(HDC dc, HWND control) {
  if (control == mErros) {
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkColor(dc, colors::tooltipBackground);
    return reinterpret_cast<LRESULT>(paperBrush_);
  }
  COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
  const int id = ::GetDlgCtrlID(control);
  switch (id) {
    case IdLbNomeEmpresa:
    case IdLbTerminal:
    case IdLbCliente:
    case IdLbVersaoAtual:
    case IdLbVersaoLiberada:
    case IdLbTempo: text = colors::value; break;
    case IdLbAcaoExecutada:
    case IdLbLocalSalvamento: text = colors::blue; break;
    case IdDBText1:
    case IdDBText2:
    case IdPnAvisoClique: text = colors::red; break;
    case IdGbNomeEmpresa:
    case IdGbTerminal:
    case IdGbCliente:
    case IdGbComoAtualizar:
    case IdGbVersaoAtual:
    case IdGbVersaoLiberada:
    case IdGbTipoDownload:
    case IdGbAtualizaBD:
    case IdGbTempo:
    case IdGbSelecao: text = colors::groupTitle; break;
    default: break;
  }
  text = controls_.textColor(control, text);
  // The grey comes last, so it wins over the colour chosen by number and the one from `controls_`.
  if (!::IsWindowEnabled(control)) text = ::GetSysColor(COLOR_GRAYTEXT);
  ::SetTextColor(dc, text);
  ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(faceBrush_);
}

// Paints the owner-drawn parts from the model; false leaves an unknown item to the default
// procedure.
bool MainWindow::onDrawItem(const DRAWITEMSTRUCT& item) {
  const window::Controls& c = state_.controls;
  if (item.hwndItem == img01) {
    ::FillRect(item.hDC, &item.rcItem, faceBrush_);
    ::DrawIconEx(item.hDC, item.rcItem.left, item.rcItem.top, picture("seta_aviso", scale_(50), scale_(48)), scale_(50),
                 scale_(48), 0, nullptr, DI_NORMAL);
    return true;
  }
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  auto topButton = [&](const char* pictureName, const window::Control& model) {
    const COLORREF text = fontColor(model.fontColor, ::GetSysColor(COLOR_BTNTEXT));
    // The blinking caption turns white: the face turns blue under it, so it always reads.
    const COLORREF background = model.fontColor == window::FontColor::White ? colors::blinkFace : face;
    drawButton(item,
               {picture(pictureName, scale_(26)), scale_(26), fonts_->status.get(), text, background, false, false});
  };
  if (item.hwndItem == BtnAtualizar)
    topButton("atualizar", c.BtnAtualizar);
  else if (item.hwndItem == BtnCancelar)
    topButton("parar_atualizacao", c.BtnCancelar);
  else if (item.hwndItem == BtnFechar)
    topButton("fechar", c.BtnFechar);
  else if (item.hwndItem == BtnSalvar || item.hwndItem == BtnParar) {
    drawButton(item, {picture(item.hwndItem == BtnSalvar ? "salvar" : "parar", scale_(30)), scale_(30), nullptr, 0,
                      face, true, true});
  } else {
    return false;
  }
  return true;
}

void MainWindow::onMoved() {
  // Leaves out moves that are not the operator's: those the window makes itself, those before it
  // is shown, and the far-off place Windows gives a minimized window, which would otherwise end up
  // in the model.
  if (applyingGeometry_ || !shown_ || ::IsIconic(window_) || !::IsWindowVisible(window_)) return;
  RECT frame{};
  ::GetWindowRect(window_, &frame);
  window::WindowGeometry& geometry = state_.controls.geometry;
  if (frame.left == geometry.left && frame.top == geometry.top) return;
  geometry.left = frame.left;
  geometry.top = frame.top;
  // Brought level before WMMove, so the syncGeometry below moves the window only if WMMove changed
  // the geometry.
  shownGeometry_.left = geometry.left;
  shownGeometry_.top = geometry.top;
  updater_.WMMove(screenSize());
  syncGeometry();
}

void MainWindow::onDensityChanged(int dpi, const RECT& suggested) {
  scale_ = Scale(dpi);
  fonts_ = std::make_unique<Fonts>(scale_);
  applyFonts();
  // SetWindowPos sends WM_MOVE before it returns; the flag keeps onMoved from writing that place
  // to the model.
  applyingGeometry_ = true;
  ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  applyingGeometry_ = false;
  // The model's numbers are unchanged but mean other pixels at the new scale, so the comparison is
  // switched off and size and place are applied afresh.
  geometryShown_ = false;
  syncGeometry();
  layout();
}

// --- the model on the screen ----------------------------------------------

void MainWindow::syncFromModel() {
  controls_.sync();
  const window::Controls& c = state_.controls;
  // The arrow lies on the notice panel: it shows only with it.
  const bool arrowShown = c.img01.visible && c.PnAvisoClique.visible;
  // Reads the window's own style bit, since IsWindowVisible is also false when only a parent is
  // hidden.
  if (((::GetWindowLongW(img01, GWL_STYLE) & WS_VISIBLE) != 0) != arrowShown) {
    ::ShowWindow(img01, arrowShown ? SW_SHOWNA : SW_HIDE);
  }
  if (shownCaption_ != c.caption) {
    shownCaption_ = c.caption;
    ::SetWindowTextW(window_, wide(shownCaption_).c_str());
  }
  syncGeometry();
  syncPages();
  syncGridPanel();
  syncJournalLabels();
  syncErrorList();
  timers_->sync();
}

void MainWindow::syncGeometry() {
  const window::WindowGeometry& geometry = state_.controls.geometry;
  const bool sizeChanged =
      !geometryShown_ || geometry.width != shownGeometry_.width || geometry.height != shownGeometry_.height;
  const bool placeChanged =
      !geometryShown_ || geometry.left != shownGeometry_.left || geometry.top != shownGeometry_.top;
  if (!sizeChanged && !placeChanged) return;
  // At design scale a model of 1024 x 709 gives a client area of 1008 x 670, and
  // AdjustWindowRectEx adds the real frame to that. The flag keeps onMoved out meanwhile.
  applyingGeometry_ = true;
  // The width is the design's, at the screen's density; the height is the screen's own measure.
  RECT outer{0, 0, scale_(geometry.width - kDesignFrameWidth), geometry.height - kDesignFrameHeight};
  ::AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (!sizeChanged) flags |= SWP_NOSIZE;
  if (!placeChanged) flags |= SWP_NOMOVE;
  ::SetWindowPos(window_, nullptr, geometry.left, geometry.top, outer.right - outer.left, outer.bottom - outer.top,
                 flags);
  applyingGeometry_ = false;
  shownGeometry_ = geometry;
  geometryShown_ = true;
  // A mere move leaves the pages as they are.
  if (sizeChanged) layoutPages();
}

void MainWindow::syncPages() {
  const window::Controls& c = state_.controls;
  // Both captions in one text, so a single comparison tells whether either changed.
  const std::string captions = c.TsAndamento.caption + '\n' + c.TsLogs.caption;
  if (captions != shownPageCaptions_) {
    shownPageCaptions_ = captions;
    int page = 0;
    for (const window::Control* tab : {&c.TsAndamento, &c.TsLogs}) {
      std::wstring text = wide(tab->caption);
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text.data();
      TabCtrl_SetItem(PageControl1, page++, &item);
    }
  }
  showPage(c.PageControl1 == window::Page::TsLogs ? 1 : 0);
}

void MainWindow::showPage(int page) {
  if (page == shownPage_) return;
  shownPage_ = page;
  // Setting the tab from code sends no TCN_SELCHANGE, so this does not come back through onNotify.
  TabCtrl_SetCurSel(PageControl1, page);
  ::ShowWindow(page == 0 ? TsLogs : TsAndamento, SW_HIDE);
  ::ShowWindow(page == 0 ? TsAndamento : TsLogs, SW_SHOWNA);
}

void MainWindow::syncGridPanel() {
  // While a run works the operator can neither scroll nor pick a row; the
  // journal keeps its colours so the run stays readable.
  const bool enabled = state_.controls.PnGridAndamento.enabled;
  if (enabled == shownGridEnabled_) return;
  shownGridEnabled_ = enabled;
  journal_->setLocked(!enabled);
}

void MainWindow::syncJournalLabels() {
  // Null when the journal has no current row; both labels are then emptied.
  const journal::JournalRow* row = state_.TbAndamento.currentRow();
  const std::string acao = row ? row->AcaoExecutada : std::string();
  const std::string local = row ? row->LocalSalvamento : std::string();
  if (acao != shownAcao_) {
    shownAcao_ = acao;
    ::SetWindowTextW(DBText1, wide(acao).c_str());
  }
  if (local != shownLocal_) {
    shownLocal_ = local;
    ::SetWindowTextW(DBText2, wide(local).c_str());
  }
}

void MainWindow::syncErrorList() {
  const std::vector<std::string>& lines = state_.mErros.lines();
  if (lines == shownErrors_) return;
  // The size is compared first so that std::equal has enough lines to read. Shown A, B against A,
  // B, C counts as added and only C is written; a changed or shorter list is written whole.
  const bool appended =
      lines.size() > shownErrors_.size() && std::equal(shownErrors_.begin(), shownErrors_.end(), lines.begin());
  if (appended && !shownErrors_.empty()) {
    // Added at the end, where the list then stands.
    const std::wstring added = L"\r\n" + joinedLines(lines, shownErrors_.size());
    // Selecting from the end to the end puts the caret there, and the replacement inserts without
    // touching the text before it.
    const int length = ::GetWindowTextLengthW(mErros);
    ::SendMessageW(mErros, EM_SETSEL, static_cast<WPARAM>(length), length);
    ::SendMessageW(mErros, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
  } else {
    ::SetWindowTextW(mErros, joinedLines(lines, 0).c_str());
  }
  shownErrors_ = lines;
}

// --- window::View ------------------------------------------------------------

window::Answer MainWindow::showMessage(const window::MessageBox& box) {
  // The screen is brought level before the box opens, so it matches what the box speaks of, and
  // again afterwards, because messages go on being handled while it is open.
  syncFromModel();
  const window::Answer answer = showMessageBox(box, window_);
  syncFromModel();
  return answer;
}

std::optional<std::string> MainWindow::chooseSaveFile(const std::string& title, const std::string& defaultExtension) {
  syncFromModel();
  // The installation folder, without its closing backslash.
  std::string folder = window::paths::kInstallFolder;
  // Relies on the constant ending in a backslash; otherwise the folder's last letter would be
  // lost.
  folder.pop_back();
  return wingui::chooseSaveFile(window_, title, defaultExtension, folder);
}

void MainWindow::selectPackages(window::PackageCatalogue& catalogue) {
  syncFromModel();
  wingui::selectPackages(catalogue, window_);
  syncFromModel();
}

bool MainWindow::hasNotificationArea() const { return tray_->available(); }

void MainWindow::minimizeToTray() { tray_->minimizeToTray(); }

void MainWindow::showBalloon(const std::string& title, const std::string& text, window::MessageIcon icon) {
  tray_->showBalloon(title, text, icon);
}

void MainWindow::restoreWindow() {
  // The window may come up here without show(), and its moves must count from then on.
  shown_ = true;
  ::ShowWindow(window_, ::IsIconic(window_) ? SW_RESTORE : SW_SHOWNORMAL);
  bringToFront();
}

void MainWindow::bringToFront() {
  // A box or dialog the window waits on comes forward, not the window over it:
  // raising the owner alone can bury its open box under it.
  HWND target = ::GetLastActivePopup(window_);
  // With no box open the call gives the window itself; a hidden popup is passed over for the
  // window too.
  if (target == nullptr || !::IsWindowVisible(target)) target = window_;
  ::BringWindowToTop(target);
  ::SetForegroundWindow(target);
}

void MainWindow::setHourglass(bool busy) {
  if (busy == hourglass_) return;
  // Set before the cursor: WM_SETCURSOR reads the flag on the next mouse move, while the direct
  // call changes a pointer that stands still.
  hourglass_ = busy;
  ::SetCursor(::LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void MainWindow::requestEnd() {
  // Set before the message is posted, so the loop finds it when it wakes. Closing is allowed from
  // here on.
  endRequested_ = true;
  // Wakes the message loop, which then ends; before the loop runs, `runMessageLoop` returns at once.
  ::PostMessageW(window_, WM_NULL, 0, 0);
}

void MainWindow::endAtOnce() {
  // Nothing of the window is saved or closed; the process simply ends, with the
  // result of the run as any other end gives it (2 when none finished). The
  // notification area would keep a dead icon until the mouse passed over it.
  tray_->remove();
  // _Exit runs no destructors and no atexit handlers, so whatever must last has to be done before
  // this line.
  std::_Exit(window::exitCodeOf(state_.runOutcome));
}

}  // namespace wingui
