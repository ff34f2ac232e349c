// The main window on the screen: a Qt skin over `TF_AtualizadorBase`. It
// builds the widgets under the control names, syncs them from the controls
// model on every message pass, forwards clicks, keys and timer ticks to the
// window's handlers and is the window's View (boxes, dialogs, tray, cursor).
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "gui/control_sync.h"
#include "gui/key_stroke.h"
#include "window/view.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QSocketNotifier;
class QTableView;
class QTabWidget;
class QToolButton;

namespace gui {

class ClickableLabel;
class JournalModel;
class ModelTimer;
class TrayIcon;

class MainForm final : public QWidget, public window::View {
  Q_OBJECT

 public:
  MainForm(window::Platform platform, std::string applicationTitle);
  ~MainForm() override;

  app::TF_AtualizadorBase& updater() { return updater_; }

  // The screen the window stands on, as the start-up and `WMMove` measure it.
  app::ScreenSize screenSize() const;

  // Keys go to the window's `FormKeyDown`; a replacement sees them instead
  // (true swallows the key, so the focused control never gets it).
  void connectKeys(std::function<bool(const KeyStroke&)> FormKeyDown);
  // Where the notices connect: `timer` is one of the model's timers
  // (updater().state().timers); until a handler is connected the timer stays idle.
  void connectTimer(const window::Timer& timer, std::function<void()> handler);
  void connectTray(std::function<void()> bsTrayIcon1BalloonHintClick, std::function<void()> bsTrayIcon1DblClick);

  // Brings every widget, the caption, the geometry and the timers in step with the model.
  void syncFromModel();

  // Runs the event loop until the program is told to end; returns at once
  // (through the loop) when the end was requested before.
  int runEventLoop();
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

 protected:
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Layout (main_form_layout.cpp).
  void buildWidgets();
  void buildTopPanel();
  void buildStatusLine();
  void buildPages();
  void bindControls();
  void connectWidgets();

  // A handler ran: the model may have changed.
  void afterHandler();
  void syncGeometry();
  void syncPages();
  void syncJournalLabels();
  void syncErrorList();
  void syncStatusLineCursor();
  void syncGridPanel();
  void listenForActivation();
  void followJournalRow(int row);
  void chooseRadio(window::Control& chosen, window::Control& other);

  app::TF_AtualizadorBase updater_;
  window::WindowState& state_;
  ControlSync controls_;
  std::vector<ModelTimer*> timers_;
  std::unique_ptr<TrayIcon> tray_;
  std::function<bool(const KeyStroke&)> keyHandler_;
  QPointer<QSocketNotifier> activationNotifier_;
  bool endRequested_ = false;
  bool hourglass_ = false;
  bool applyingGeometry_ = false;
  bool followingJournal_ = false;
  std::vector<std::string> shownErrors_;
  QString shownAcao_, shownLocal_;
  std::string shownCaption_;
  bool statusLineClickable_ = false;
  QString saveFolder_;  // host path; empty until the first save dialog
  struct PagesShown {
    std::string andamentoCaption;
    std::string logsCaption;
    bool andamentoVisible;
    bool logsVisible;
    bool operator==(const PagesShown&) const = default;
  };
  std::optional<PagesShown> pagesShown_;
  window::WindowGeometry shownGeometry_{};
  bool geometryShown_ = false;
  QElapsedTimer sinceRepaint_;

  // The widgets, under the control names.
  QFrame* PnTopo = nullptr;
  QLabel* LbNomeEmpresa = nullptr;
  QLabel* LbTerminal = nullptr;
  QLabel* LbCliente = nullptr;
  QLabel* LbVersaoAtual = nullptr;
  QLabel* LbVersaoLiberada = nullptr;
  QRadioButton* RbBuscaServidorZoz = nullptr;
  QRadioButton* RbBuscaUnidadeLocal = nullptr;
  QGroupBox* GbTipoDownload = nullptr;
  QRadioButton* RbHttp = nullptr;
  QRadioButton* RbFtp = nullptr;
  QGroupBox* GbAtualizaBD = nullptr;
  QCheckBox* CbRodaScripts = nullptr;
  QGroupBox* GbTempo = nullptr;
  QLabel* LbTempo = nullptr;
  QGroupBox* GbSelecao = nullptr;
  QRadioButton* RbTodos = nullptr;
  QRadioButton* RbSelecionar = nullptr;
  ClickableLabel* LbGeral = nullptr;
  QLabel* LbSize = nullptr;
  QProgressBar* BarraAtual = nullptr;
  QPushButton* BtnAtualizar = nullptr;
  QPushButton* BtnCancelar = nullptr;
  QPushButton* BtnFechar = nullptr;
  QLabel* PnAvisoClique = nullptr;
  QLabel* img01 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TsAndamento = nullptr;
  QWidget* TsLogs = nullptr;
  QFrame* PnGridAndamento = nullptr;
  QTableView* bsSkinDBGrid1 = nullptr;
  JournalModel* journalModel_ = nullptr;
  QLabel* DBText1 = nullptr;
  QLabel* DBText2 = nullptr;
  QToolButton* BtnSalvar = nullptr;
  QToolButton* BtnParar = nullptr;
  QPlainTextEdit* mErros = nullptr;
};

}  // namespace gui
