#include "gui/main_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <cstdlib>

#include "gui/clickable_label.h"
#include "gui/journal_model.h"
#include "gui/message_box.h"
#include "gui/model_timer.h"
#include "gui/save_dialog.h"
#include "gui/selection_dialog.h"
#include "gui/tray_icon.h"
#include "window/installation_paths.h"

namespace gui {
namespace {

// The model keeps the outer size the window had at design (1024 x 709 for a
// 1008 x 670 client area); the screen's own frame comes on top of the client area.
constexpr QSize kDesignFrame{1024 - 1008, 709 - 670};

QSystemTrayIcon::MessageIcon trayIconOf(window::MessageIcon icon) {
  switch (icon) {
    case window::MessageIcon::Error: return QSystemTrayIcon::Critical;
    case window::MessageIcon::Warning: return QSystemTrayIcon::Warning;
    case window::MessageIcon::Information: break;
  }
  return QSystemTrayIcon::Information;
}

}  // namespace

MainForm::MainForm(window::Platform platform, std::string applicationTitle)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      updater_(*this, std::move(platform), std::move(applicationTitle)),
      state_(updater_.state()),
      tray_(std::make_unique<TrayIcon>(*this)) {
  buildWidgets();
  bindControls();
  connectWidgets();
  for (const window::Timer* timer : {&state_.timers.TmMinimizar, &state_.timers.TimerBalao,
                                     &state_.timers.TimerDownload, &state_.timers.TimerPanelAviso}) {
    timers_.push_back(new ModelTimer(*timer, this));
  }
  connectTimer(state_.timers.TimerDownload, [this] { updater_.TimerDownloadTimer(); });
  connectTimer(state_.timers.TmMinimizar, [this] { updater_.TmMinimizarTimer(); });
  connectTimer(state_.timers.TimerBalao, [this] { updater_.TimerBalaoTimer(); });
  connectTimer(state_.timers.TimerPanelAviso, [this] { updater_.TimerPanelAvisoTimer(); });
  connectTray([this] { updater_.bsTrayIcon1BalloonHintClick(); }, [this] { updater_.bsTrayIcon1DblClick(); });
  connectKeys([this](const KeyStroke& key) {
    updater_.FormKeyDown(key.virtualKey, key.ctrl, key.shift, key.alt);
    return false;
  });
  // Key preview: the window sees every key before the control that has the focus.
  qApp->installEventFilter(this);
  syncFromModel();
}

MainForm::~MainForm() {
  qApp->removeEventFilter(this);
  // The journal goes with the window's state, before the widgets: the model stops watching it first.
  delete journalModel_;
  if (hourglass_) QApplication::restoreOverrideCursor();
}

app::ScreenSize MainForm::screenSize() const {
  const QScreen* current = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!current) return {};
  const QRect area = current->geometry();
  return {area.width(), area.height()};
}

void MainForm::connectWidgets() {
  connect(BtnAtualizar, &QPushButton::clicked, this, [this] {
    updater_.BtnAtualizarClick();
    afterHandler();
  });
  connect(BtnCancelar, &QPushButton::clicked, this, [this] {
    updater_.BtnCancelarClick();
    afterHandler();
  });
  connect(BtnFechar, &QPushButton::clicked, this, [this] {
    updater_.BtnFecharClick();
    afterHandler();
  });
  connect(BtnSalvar, &QToolButton::clicked, this, [this] {
    updater_.BtnSalvarClick();
    afterHandler();
  });
  connect(BtnParar, &QToolButton::clicked, this, [this] {
    updater_.BtnPararClick();
    afterHandler();
  });
  connect(LbGeral, &ClickableLabel::clicked, this, [this] {
    updater_.LbGeralClick();
    afterHandler();
  });

  window::Controls& c = state_.controls;
  connect(RbBuscaServidorZoz, &QRadioButton::clicked, this,
          [this, &c] { chooseRadio(c.RbBuscaServidorZoz, c.RbBuscaUnidadeLocal); });
  connect(RbBuscaUnidadeLocal, &QRadioButton::clicked, this,
          [this, &c] { chooseRadio(c.RbBuscaUnidadeLocal, c.RbBuscaServidorZoz); });
  connect(RbHttp, &QRadioButton::clicked, this, [this, &c] { chooseRadio(c.RbHttp, c.RbFtp); });
  connect(RbFtp, &QRadioButton::clicked, this, [this, &c] { chooseRadio(c.RbFtp, c.RbHttp); });
  connect(RbTodos, &QRadioButton::clicked, this, [this, &c] { chooseRadio(c.RbTodos, c.RbSelecionar); });
  connect(RbSelecionar, &QRadioButton::clicked, this, [this, &c] { chooseRadio(c.RbSelecionar, c.RbTodos); });
  connect(CbRodaScripts, &QCheckBox::clicked, this, [this, &c](bool checked) {
    c.CbRodaScripts.checked = checked;
    afterHandler();
  });

  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
    state_.controls.PageControl1 = page == 1 ? window::Page::TsLogs : window::Page::TsAndamento;
  });

  connect(journalModel_, &JournalModel::currentRowMoved, this, &MainForm::followJournalRow);
  connect(bsSkinDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // The operator picked a row: the labels under the grid show it.
            if (followingJournal_ || !current.isValid()) return;
            state_.TbAndamento.setCurrentIndex(static_cast<std::size_t>(current.row()));
            syncJournalLabels();
          });
}

void MainForm::chooseRadio(window::Control& chosen, window::Control& other) {
  chosen.checked = true;
  other.checked = false;
  afterHandler();
}

void MainForm::followJournalRow(int row) {
  followingJournal_ = true;
  if (row < 0) {
    bsSkinDBGrid1->clearSelection();
  } else {
    const QModelIndex index = journalModel_->index(row, JournalModel::Acao);
    bsSkinDBGrid1->selectionModel()->setCurrentIndex(index,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    bsSkinDBGrid1->scrollTo(index);
  }
  followingJournal_ = false;
}

void MainForm::connectKeys(std::function<bool(const KeyStroke&)> FormKeyDown) { keyHandler_ = std::move(FormKeyDown); }

void MainForm::connectTimer(const window::Timer& timer, std::function<void()> handler) {
  const window::Timers& all = state_.timers;
  const window::Timer* order[] = {&all.TmMinimizar, &all.TimerBalao, &all.TimerDownload, &all.TimerPanelAviso};
  for (std::size_t i = 0; i < std::size(order); ++i) {
    if (order[i] != &timer) continue;
    timers_[i]->setHandler([this, handler = std::move(handler)] {
      handler();
      afterHandler();
    });
    return;
  }
}

void MainForm::connectTray(std::function<void()> bsTrayIcon1BalloonHintClick,
                           std::function<void()> bsTrayIcon1DblClick) {
  tray_->balloonClicked = [this, handler = std::move(bsTrayIcon1BalloonHintClick)] {
    if (handler) handler();
    afterHandler();
  };
  tray_->doubleClicked = [this, handler = std::move(bsTrayIcon1DblClick)] {
    if (handler) handler();
    afterHandler();
  };
}

void MainForm::afterHandler() { syncFromModel(); }

void MainForm::syncFromModel() {
  controls_.sync();
  syncStatusLineCursor();
  if (shownCaption_ != state_.controls.caption) {
    shownCaption_ = state_.controls.caption;
    setWindowTitle(QString::fromStdString(shownCaption_));
  }
  syncGeometry();
  syncPages();
  syncGridPanel();
  syncJournalLabels();
  syncErrorList();
  for (ModelTimer* timer : timers_) timer->sync();
  listenForActivation();
}

void MainForm::syncGeometry() {
  const window::WindowGeometry& geometry = state_.controls.geometry;
  const bool sizeChanged =
      !geometryShown_ || geometry.width != shownGeometry_.width || geometry.height != shownGeometry_.height ||
      geometry.minWidth != shownGeometry_.minWidth || geometry.maxWidth != shownGeometry_.maxWidth ||
      geometry.minHeight != shownGeometry_.minHeight || geometry.maxHeight != shownGeometry_.maxHeight;
  const bool placeChanged =
      !geometryShown_ || geometry.left != shownGeometry_.left || geometry.top != shownGeometry_.top;
  if (!sizeChanged && !placeChanged) return;
  applyingGeometry_ = true;
  if (sizeChanged) {
    const QSize client(geometry.width - kDesignFrame.width(), geometry.height - kDesignFrame.height());
    const bool fixed = geometry.minWidth > 0 && geometry.minWidth == geometry.maxWidth && geometry.minHeight > 0 &&
                       geometry.minHeight == geometry.maxHeight;
    if (fixed) {
      setFixedSize(client);
    } else {
      setMinimumSize(0, 0);
      setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      resize(client);
    }
    PageControl1->resize(client.width() - 6, client.height() - PageControl1->y() - 3);
  }
  if (placeChanged) move(geometry.left, geometry.top);
  applyingGeometry_ = false;
  shownGeometry_ = geometry;
  geometryShown_ = true;
}

void MainForm::syncPages() {
  const window::Controls& c = state_.controls;
  const PagesShown now{c.TsAndamento.caption, c.TsLogs.caption, c.TsAndamento.visible, c.TsLogs.visible};
  if (!pagesShown_ || !(*pagesShown_ == now)) {
    PageControl1->setTabText(0, QString::fromStdString(now.andamentoCaption));
    PageControl1->setTabText(1, QString::fromStdString(now.logsCaption));
    PageControl1->setTabVisible(0, now.andamentoVisible);
    PageControl1->setTabVisible(1, now.logsVisible);
    pagesShown_ = now;
  }
  const int page = c.PageControl1 == window::Page::TsLogs ? 1 : 0;
  if (PageControl1->currentIndex() != page) PageControl1->setCurrentIndex(page);
}

void MainForm::syncGridPanel() {
  // While a run works the operator can neither scroll nor pick a row; the
  // journal keeps its colours so the run stays readable.
  const bool enabled = state_.controls.PnGridAndamento.enabled;
  if (PnGridAndamento->isEnabled() == enabled) return;
  if (!enabled) {
    QPalette palette = bsSkinDBGrid1->palette();
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::Base, QPalette::Highlight,
                      QPalette::HighlightedText, QPalette::ButtonText}) {
      palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    }
    bsSkinDBGrid1->setPalette(palette);
  }
  PnGridAndamento->setEnabled(enabled);
}

void MainForm::syncJournalLabels() {
  const journal::JournalRow* row = state_.TbAndamento.currentRow();
  const QString acao = row ? QString::fromStdString(row->AcaoExecutada) : QString();
  const QString local = row ? QString::fromStdString(row->LocalSalvamento) : QString();
  if (acao != shownAcao_) {
    shownAcao_ = acao;
    DBText1->setText(acao);
    DBText1->setToolTip(acao);
  }
  if (local != shownLocal_) {
    shownLocal_ = local;
    DBText2->setText(local);
    DBText2->setToolTip(local);
  }
}

void MainForm::syncStatusLineCursor() {
  const bool clickable = window::statusLineHoldsNotice(state_);
  if (clickable == statusLineClickable_) return;
  statusLineClickable_ = clickable;
  if (clickable) {
    LbGeral->setCursor(Qt::PointingHandCursor);
  } else {
    LbGeral->unsetCursor();
  }
}

void MainForm::syncErrorList() {
  const std::vector<std::string>& lines = state_.mErros.lines();
  if (lines == shownErrors_) return;
  const bool appended =
      lines.size() > shownErrors_.size() && std::equal(shownErrors_.begin(), shownErrors_.end(), lines.begin());
  if (appended) {
    for (std::size_t i = shownErrors_.size(); i < lines.size(); ++i) {
      mErros->appendPlainText(QString::fromStdString(lines[i]));
    }
  } else {
    QStringList text;
    for (const auto& line : lines) text << QString::fromStdString(line);
    mErros->setPlainText(text.join(QLatin1Char('\n')));
  }
  shownErrors_ = lines;
}

void MainForm::listenForActivation() {
  if (activationNotifier_) return;
  const int socket = updater_.activationSocket();
  if (socket < 0) return;
  activationNotifier_ = new QSocketNotifier(socket, QSocketNotifier::Read, this);
  connect(activationNotifier_, &QSocketNotifier::activated, this, [this] {
    updater_.checkActivationRequests();
    afterHandler();
  });
}

int MainForm::runEventLoop() {
  // The end was asked for before the loop ran: the loop stops as soon as it starts.
  if (endRequested_) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  return QApplication::exec();
}

void MainForm::processMessages() {
  syncFromModel();
  QCoreApplication::processEvents();
}

void MainForm::repaintOnly() {
  // Often enough to look alive, rarely enough to cost nothing.
  constexpr qint64 kRepaintEveryMs = 25;
  if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < kRepaintEveryMs) return;
  sinceRepaint_.start();
  syncFromModel();
  // Paint and expose events only: the operator's input and the sockets (a later
  // copy asking to come forward, the tray) wait in their queues, and the
  // window's timers keep what falls due for after the wait.
  for (ModelTimer* timer : timers_) timer->hold(true);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
  for (ModelTimer* timer : timers_) timer->hold(false);
}

window::Answer MainForm::showMessage(const window::MessageBox& box) {
  syncFromModel();
  const window::Answer answer = showMessageBox(box, this);
  syncFromModel();
  return answer;
}

std::optional<std::string> MainForm::chooseSaveFile(const std::string& title, const std::string& defaultExtension) {
  // The installation's folder first, then wherever the operator saved last.
  if (saveFolder_.isEmpty()) {
    saveFolder_ = QString::fromStdString(state_.files.hostPathText(window::paths::kInstallFolder));
  }
  auto chosen = gui::chooseSaveFile(this, title, defaultExtension, saveFolder_);
  if (chosen) saveFolder_ = QFileInfo(QString::fromStdString(*chosen)).absolutePath();
  return chosen;
}

void MainForm::selectPackages(window::PackageCatalogue& catalogue) {
  syncFromModel();
  gui::selectPackages(catalogue, this);
}

bool MainForm::hasNotificationArea() const { return tray_->available(); }

void MainForm::minimizeToTray() { tray_->minimizeToTray(); }

void MainForm::showBalloon(const std::string& title, const std::string& text, window::MessageIcon icon) {
  tray_->showBalloon(QString::fromStdString(title), QString::fromStdString(text), trayIconOf(icon));
}

void MainForm::restoreWindow() { tray_->restoreWindow(); }

void MainForm::bringToFront() {
  raise();
  activateWindow();
}

void MainForm::setHourglass(bool busy) {
  if (busy == hourglass_) return;
  hourglass_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void MainForm::requestEnd() {
  endRequested_ = true;
  // Inside the event loop this ends it once the current handler returns; before
  // the loop runs, `runEventLoop` takes care of it.
  QCoreApplication::quit();
}

void MainForm::endAtOnce() {
  // Nothing of the window is saved or closed; the process simply ends, with the
  // result of the run as any other end gives it (2 when none finished).
  std::_Exit(window::exitCodeOf(state_.runOutcome));
}

void MainForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (applyingGeometry_ || !isVisible()) return;
  window::WindowGeometry& geometry = state_.controls.geometry;
  const QPoint place = frameGeometry().topLeft();
  if (place.x() == geometry.left && place.y() == geometry.top) return;
  geometry.left = place.x();
  geometry.top = place.y();
  shownGeometry_.left = geometry.left;
  shownGeometry_.top = geometry.top;
  updater_.WMMove(screenSize());
  syncGeometry();
}

void MainForm::showEvent(QShowEvent* event) {
  syncFromModel();
  QWidget::showEvent(event);
}

void MainForm::closeEvent(QCloseEvent* event) {
  // No close box: the window ends through "Fechar Atualizador" or the end request.
  if (endRequested_) {
    QWidget::closeEvent(event);
    return;
  }
  event->ignore();
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !keyHandler_) return QWidget::eventFilter(watched, event);
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target || target->window() != this) return QWidget::eventFilter(watched, event);
  // A key travels from the focused control up to the window; the window looks at it once, first.
  QWidget* focused = QApplication::focusWidget();
  QWidget* firstReceiver = focused && focused->window() == this ? focused : this;
  if (target != firstReceiver) return QWidget::eventFilter(watched, event);
  if (keyHandler_(keyStrokeOf(*static_cast<QKeyEvent*>(event)))) {
    afterHandler();
    return true;
  }
  afterHandler();
  return QWidget::eventFilter(watched, event);
}

}  // namespace gui
