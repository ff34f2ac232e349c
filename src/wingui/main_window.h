// The main window on Windows: a native skin over `TF_AtualizadorBase`. It
// creates the common controls under the control names, syncs them from the
// controls model on every message pass, forwards clicks, keys, timer ticks and
// the notification area's events to the window's handlers, and is the
// window's View (boxes, dialogs, tray, cursor).
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "window/view.h"
#include "wingui/control_binding.h"
#include "wingui/key_preview.h"
#include "wingui/style.h"

namespace wingui {

class JournalList;
class ModelTimers;
class TrayIcon;

class MainWindow final : public window::View {
 public:
  MainWindow(window::Platform platform, std::string applicationTitle);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  app::TF_AtualizadorBase& updater() { return updater_; }
  HWND handle() const { return window_; }

  // The screen the window stands on, as the start-up and `WMMove` measure it.
  app::ScreenSize screenSize() const;
  // Brings every control, the caption, the geometry and the timers in step with the model.
  void syncFromModel();
  // Shows the window for the first time.
  void show();
  // Runs the message loop until the program is told to end; returns at once
  // when the end was requested before.
  void runMessageLoop();
  bool endRequested() const { return endRequested_; }

  // window::View
  void processMessages() override;
  void repaintOnly() override;
  window::Answer showMessage(const window::MessageBox& box) override;
  std::optional<std::string> chooseSaveFile(const std::string& title, const std::string& defaultExtension) override;
  void selectPackages(window::PackageCatalogue& catalogue) override;
  bool hasNotificationArea() const override;
  void minimizeToTray() override;
  void showBalloon(const std::string& title, const std::string& text, window::MessageIcon icon) override;
  void restoreWindow() override;
  void bringToFront() override;
  void setHourglass(bool busy) override;
  void requestEnd() override;
  [[noreturn]] void endAtOnce() override;

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

  // Layout (main_window_layout.cpp).
  enum class FontRole { Regular, PageTitles, Value, Version, Status, Caption, Notice, Errors };
  struct Placed {
    HWND control;
    RECT design;  // design pixels, in its parent's client area (pages: see layoutPages)
    FontRole font;
  };
  HWND place(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT design,
             FontRole font, DWORD exStyle = 0);
  HWND makePage(int id);
  void createControls();
  void createTopPanel();
  void createStatusLine();
  void createPages();
  void bindControls();
  void applyFonts();
  void layout();
  void layoutPages();

  // One message taken from the queue: the key preview first, then the controls.
  void dispatch(MSG& message);
  void onCommand(int id, int code);
  LRESULT onNotify(const NMHDR& header);
  LRESULT onControlColor(HDC dc, HWND control);
  bool onDrawItem(const DRAWITEMSTRUCT& item);
  void onMoved();
  void onDensityChanged(int dpi, const RECT& suggested);
  void chooseRadio(window::Control& chosen, window::Control& other);
  // A handler ran: the model may have changed.
  void afterHandler() { syncFromModel(); }

  void syncGeometry();
  void syncPages();
  void syncJournalLabels();
  void syncErrorList();
  void syncGridPanel();
  void showPage(int page);

  app::TF_AtualizadorBase updater_;
  window::WindowState& state_;
  HWND window_ = nullptr;
  Scale scale_;
  std::unique_ptr<Fonts> fonts_;
  ControlBinding controls_;
  std::unique_ptr<JournalList> journal_;
  std::unique_ptr<ModelTimers> timers_;
  std::unique_ptr<TrayIcon> tray_;
  KeyPreview keys_;
  HBRUSH faceBrush_ = nullptr;
  HBRUSH paperBrush_ = nullptr;
  bool endRequested_ = false;
  bool hourglass_ = false;
  bool applyingGeometry_ = false;
  bool shown_ = false;
  DWORD lastRepaint_ = 0;
  std::vector<std::string> shownErrors_;
  std::string shownAcao_, shownLocal_;
  std::string shownCaption_;
  std::string shownPageCaptions_;
  int shownPage_ = -1;
  bool shownGridEnabled_ = true;
  window::WindowGeometry shownGeometry_{};
  bool geometryShown_ = false;

  // The controls, under the control names.
  HWND tooltip_ = nullptr;
  HWND GbNomeEmpresa = nullptr, GbTerminal = nullptr, GbCliente = nullptr, GbComoAtualizar = nullptr;
  HWND GbVersaoAtual = nullptr, GbVersaoLiberada = nullptr;
  HWND LbNomeEmpresa = nullptr, LbTerminal = nullptr, LbCliente = nullptr;
  HWND LbVersaoAtual = nullptr, LbVersaoLiberada = nullptr;
  HWND RbBuscaServidorZoz = nullptr, RbBuscaUnidadeLocal = nullptr;
  HWND GbTipoDownload = nullptr, RbHttp = nullptr, RbFtp = nullptr;
  HWND GbAtualizaBD = nullptr, CbRodaScripts = nullptr;
  HWND GbTempo = nullptr, LbTempo = nullptr;
  HWND GbSelecao = nullptr, RbTodos = nullptr, RbSelecionar = nullptr;
  HWND LbGeral = nullptr, LbSize = nullptr, BarraAtual = nullptr;
  HWND BtnAtualizar = nullptr, BtnCancelar = nullptr, BtnFechar = nullptr;
  HWND PnAvisoClique = nullptr, img01 = nullptr;
  std::vector<Placed> placed_;
  HWND PageControl1 = nullptr;
  HWND TsAndamento = nullptr, TsLogs = nullptr;  // the pages' containers
  HWND LbAcaoExecutada = nullptr, LbLocalSalvamento = nullptr, DBText1 = nullptr, DBText2 = nullptr;
  HWND BtnSalvar = nullptr, BtnParar = nullptr;
  HWND mErros = nullptr;
};

}  // namespace wingui
