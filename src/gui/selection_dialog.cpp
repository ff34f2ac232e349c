#include "gui/selection_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

#include "gui/package_model.h"
#include "gui/pictures.h"
#include "gui/style.h"
#include "gui/tick_delegate.h"
#include "window/package_selection.h"

namespace gui {
namespace {

constexpr int kClientWidth = 1008;
constexpr int kClientHeight = 703;
constexpr int kGridPanelHeight = 657;
constexpr int kRowHeight = 20;
constexpr int kIndicatorWidth = 12;

struct ColumnLayout {
  int column;
  int width;
};
constexpr ColumnLayout kColumns[] = {
    {PackageModel::Marcado, 18}, {PackageModel::Seq, 35},           {PackageModel::Nome, 284},
    {PackageModel::Tipo, 53},    {PackageModel::CaminhoLocal, 576},
};

}  // namespace

TFSelecionaAtualizar::TFSelecionaAtualizar(window::PackageCatalogue& catalogue, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      catalogue_(catalogue),
      model_(new PackageModel(catalogue, this)),
      PnGridAndamento(new QFrame(this)),
      bsSkinDBGrid1(new QTableView(PnGridAndamento)),
      CheckBox2(new QCheckBox(PnGridAndamento)),
      BtnFechar(new QPushButton(this)) {
  setObjectName(QStringLiteral("FSelecionaAtualizar"));
  setWindowTitle(QStringLiteral("Selecione os arquivos e Pastas que deseja atualizar"));
  setFont(tahoma(11));
  setModal(true);
  setFixedSize(kClientWidth, kClientHeight);
  move(0, 0);

  PnGridAndamento->setObjectName(QStringLiteral("PnGridAndamento"));
  PnGridAndamento->setFrameShape(QFrame::Box);
  PnGridAndamento->setLineWidth(1);
  PnGridAndamento->setGeometry(0, 0, kClientWidth, kGridPanelHeight);

  bsSkinDBGrid1->setObjectName(QStringLiteral("bsSkinDBGrid1"));
  bsSkinDBGrid1->setFrameShape(QFrame::NoFrame);
  bsSkinDBGrid1->setGeometry(PnGridAndamento->contentsRect());
  bsSkinDBGrid1->setModel(model_);
  bsSkinDBGrid1->setItemDelegateForColumn(PackageModel::Marcado, new TickDelegate(bsSkinDBGrid1));
  bsSkinDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  bsSkinDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  bsSkinDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  bsSkinDBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  bsSkinDBGrid1->setWordWrap(false);
  bsSkinDBGrid1->setTextElideMode(Qt::ElideRight);
  bsSkinDBGrid1->setFont(tahoma(13, true));
  bsSkinDBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  bsSkinDBGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
  bsSkinDBGrid1->verticalHeader()->setMinimumSectionSize(kRowHeight);
  bsSkinDBGrid1->verticalHeader()->setFixedWidth(kIndicatorWidth);
  QHeaderView* titles = bsSkinDBGrid1->horizontalHeader();
  titles->setFont(tahoma(13, true));
  titles->setHighlightSections(false);
  titles->setMinimumSectionSize(8);
  titles->setSectionsClickable(false);
  titles->setStretchLastSection(false);
  for (const auto& layout : kColumns) {
    titles->setSectionResizeMode(layout.column, QHeaderView::Fixed);
    bsSkinDBGrid1->setColumnWidth(layout.column, layout.width);
  }
  // The grid scrolls by its bars and keys only, as the dialog always did.
  bsSkinDBGrid1->viewport()->installEventFilter(this);
  // The dialog sees keys before its controls.
  bsSkinDBGrid1->installEventFilter(this);
  connect(bsSkinDBGrid1, &QTableView::clicked, this, &TFSelecionaAtualizar::bsSkinDBGrid1CellClick);
  connect(bsSkinDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { model_->setIndicatorRow(current.isValid() ? current.row() : -1); });

  // The select-all box lies over the title of the tick column.
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox2->setGeometry(15, 3, 16, 17);
  CheckBox2->setChecked(true);
  CheckBox2->setToolTip(QStringLiteral("Marcar ou desmarcar todos"));
  CheckBox2->raise();
  CheckBox2->installEventFilter(this);
  connect(CheckBox2, &QCheckBox::clicked, this, &TFSelecionaAtualizar::CheckBox2Click);

  BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
  BtnFechar->setText(QStringLiteral("Confirmar Selecionados"));
  BtnFechar->setGeometry(752, 659, 252, 39);
  BtnFechar->setFlat(true);
  BtnFechar->setFont(tahoma(13, true));
  BtnFechar->setIcon(buttonIcon(QStringLiteral("confirmar"), {28, 28}));
  BtnFechar->setIconSize({28, 28});
  BtnFechar->setCursor(Qt::PointingHandCursor);
  QPalette palette = BtnFechar->palette();
  palette.setColor(QPalette::ButtonText, colors::blue);
  BtnFechar->setPalette(palette);
  // Enter presses nothing here: the dialog ends only by a click on the button.
  BtnFechar->setAutoDefault(false);
  BtnFechar->setDefault(false);
  BtnFechar->installEventFilter(this);
  connect(BtnFechar, &QPushButton::clicked, this, &TFSelecionaAtualizar::BtnFecharClick);

  TmChecks.setObjectName(QStringLiteral("TmChecks"));
  TmChecks.setInterval(1);
  TmChecks.setSingleShot(false);
  connect(&TmChecks, &QTimer::timeout, this, &TFSelecionaAtualizar::TmChecksTimer);
}

void TFSelecionaAtualizar::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!bsSkinDBGrid1->currentIndex().isValid() && model_->rowCount() > 0) {
    bsSkinDBGrid1->setCurrentIndex(model_->index(0, PackageModel::Seq));
  }
  bsSkinDBGrid1->setFocus();
}

void TFSelecionaAtualizar::bsSkinDBGrid1CellClick(const QModelIndex& index) {
  if (!index.isValid() || index.column() != PackageModel::Marcado) return;
  window::togglePackage(catalogue_, static_cast<std::size_t>(index.row()));
  model_->refreshRow(index.row());
}

void TFSelecionaAtualizar::CheckBox2Click() {
  // The walk runs after the click has been handled, as the box's own paint comes first.
  TmChecks.start();
}

void TFSelecionaAtualizar::TmChecksTimer() {
  TmChecks.stop();
  const QModelIndex current = bsSkinDBGrid1->currentIndex();
  window::setAllPackages(catalogue_, CheckBox2->isChecked());
  model_->refreshAll();
  if (current.isValid()) {
    bsSkinDBGrid1->setCurrentIndex(model_->index(current.row(), current.column()));
  }
}

void TFSelecionaAtualizar::BtnFecharClick() {
  confirmed_ = true;
  accept();
}

void TFSelecionaAtualizar::reject() {}

void TFSelecionaAtualizar::keyPressEvent(QKeyEvent* event) {
  if (FormKeyDown(*event)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TFSelecionaAtualizar::FormKeyDown(const QKeyEvent& event) {
  const bool altF4 = event.key() == Qt::Key_F4 && event.modifiers().testFlag(Qt::AltModifier);
  return altF4 || event.key() == Qt::Key_Escape;
}

void TFSelecionaAtualizar::closeEvent(QCloseEvent* event) {
  if (confirmed_) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
}

bool TFSelecionaAtualizar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bsSkinDBGrid1->viewport() && event->type() == QEvent::Wheel) return true;
  if (event->type() == QEvent::KeyPress && watched != this && FormKeyDown(*static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void selectPackages(window::PackageCatalogue& catalogue, QWidget* owner) {
  TFSelecionaAtualizar dialog(catalogue, owner);
  dialog.exec();
}

}  // namespace gui
