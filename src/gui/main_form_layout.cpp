// The widgets of the main window and where they stand: the top panel of
// identity and options with the three buttons at its right, the status line
// with the progress bar, and the two pages (journal and error list).
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/clickable_label.h"
#include "gui/journal_delegate.h"
#include "gui/journal_model.h"
#include "gui/main_form.h"
#include "gui/pictures.h"
#include "gui/style.h"

namespace gui {
namespace {

constexpr int kClientWidth = 1008;
constexpr int kTopPanelHeight = 120;
constexpr int kPagesTop = 164;
constexpr int kJournalRowHeight = 17;
constexpr int kIndicatorWidth = 12;

const QColor kValueColor{24, 40, 72};

template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& title, QRect area) {
  auto* box = named(new QGroupBox(title, parent), name);
  box->setGeometry(area);
  box->setFont(tahoma(11));
  return box;
}

// A value shown inside a group box: one line, filling the box below its title.
QLabel* valueLabel(QGroupBox* box, const char* name, Qt::Alignment alignment, int pixelSize) {
  auto* label = named(new QLabel(box), name);
  label->setFont(tahoma(pixelSize, true));
  label->setAlignment(alignment | Qt::AlignVCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, kValueColor);
  label->setPalette(palette);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(8, 4, 8, 2);
  layout->addWidget(label);
  return label;
}

QRadioButton* radio(QWidget* parent, const char* name) {
  auto* button = named(new QRadioButton(parent), name);
  // The model decides which one is checked; the widgets only report clicks.
  button->setAutoExclusive(false);
  button->setFont(tahoma(11));
  return button;
}

// Two choices stacked inside a group box.
void stack(QGroupBox* box, QWidget* first, QWidget* second) {
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(8, 4, 4, 2);
  layout->setSpacing(1);
  layout->addWidget(first);
  if (second) layout->addWidget(second);
}

QPushButton* topButton(QWidget* parent, const char* name, const char* picture, int top) {
  auto* button = named(new QPushButton(parent), name);
  button->setGeometry(755, top, 250, 36);
  button->setFont(tahoma(13, true));
  button->setIcon(buttonIcon(QString::fromLatin1(picture), {26, 26}));
  button->setIconSize({26, 26});
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

QToolButton* imageButton(QWidget* parent, const char* name, const char* picture) {
  auto* button = named(new QToolButton(parent), name);
  button->setIcon(buttonIcon(QString::fromLatin1(picture), {30, 30}));
  button->setIconSize({30, 30});
  button->setAutoRaise(true);
  button->setFixedSize(40, 40);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QLabel* coloured(QLabel* label, const QColor& color, const QFont& font) {
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

}  // namespace

void MainForm::buildWidgets() {
  setObjectName(QStringLiteral("F_AtualizadorBase"));
  setFont(tahoma(11));
  setWindowIcon(buttonIcon(QStringLiteral("atualizador"), {32, 32}));
  buildTopPanel();
  buildStatusLine();
  buildPages();
}

void MainForm::buildTopPanel() {
  PnTopo = named(new QFrame(this), "PnTopo");
  PnTopo->setGeometry(0, 0, kClientWidth, kTopPanelHeight);
  // Titles sit on the frame, as the operators know them, which leaves room for two lines inside.
  PnTopo->setStyleSheet(QStringLiteral(
      "QGroupBox { border: 1px solid #aebccd; border-radius: 4px; margin-top: 7px; background: #f6f8fb; }"
      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 7px; padding: 0 2px;"
      " color: #30445f; }"));

  auto* empresa = groupBox(PnTopo, "GbNomeEmpresa", QStringLiteral(" Nome da Empresa "), {3, 2, 420, 54});
  LbNomeEmpresa = valueLabel(empresa, "LbNomeEmpresa", Qt::AlignLeft, 16);
  auto* terminal = groupBox(PnTopo, "GbTerminal", QStringLiteral(" Terminal"), {427, 2, 180, 54});
  LbTerminal = valueLabel(terminal, "LbTerminal", Qt::AlignLeft, 16);
  auto* cliente = groupBox(PnTopo, "GbCliente", QStringLiteral(" Cliente "), {611, 2, 138, 54});
  LbCliente = valueLabel(cliente, "LbCliente", Qt::AlignHCenter, 16);

  auto* fonte = groupBox(PnTopo, "GbComoAtualizar", QStringLiteral(" Como deseja Atualizar "), {3, 60, 292, 57});
  RbBuscaServidorZoz = radio(fonte, "RbBuscaServidorZoz");
  RbBuscaUnidadeLocal = radio(fonte, "RbBuscaUnidadeLocal");
  stack(fonte, RbBuscaServidorZoz, RbBuscaUnidadeLocal);

  auto* atual = groupBox(PnTopo, "GbVersaoAtual", QStringLiteral(" Versão atual (BD) "), {299, 60, 112, 57});
  LbVersaoAtual = valueLabel(atual, "LbVersaoAtual", Qt::AlignHCenter, 17);
  auto* liberada = groupBox(PnTopo, "GbVersaoLiberada", QStringLiteral(" Versão Liberada"), {415, 60, 112, 57});
  LbVersaoLiberada = valueLabel(liberada, "LbVersaoLiberada", Qt::AlignHCenter, 17);

  // " Download por  " and " Banco de Dados " share one place.
  GbTipoDownload = groupBox(PnTopo, "GbTipoDownload", {}, {531, 60, 106, 57});
  RbHttp = radio(GbTipoDownload, "RbHttp");
  RbFtp = radio(GbTipoDownload, "RbFtp");
  stack(GbTipoDownload, RbHttp, RbFtp);
  GbAtualizaBD = groupBox(PnTopo, "GbAtualizaBD", {}, {531, 60, 106, 57});
  CbRodaScripts = named(new QCheckBox(GbAtualizaBD), "CbRodaScripts");
  CbRodaScripts->setFont(tahoma(11));
  stack(GbAtualizaBD, CbRodaScripts, nullptr);

  // " Tempo " and " Atualizar " share one place too.
  GbTempo = groupBox(PnTopo, "GbTempo", {}, {641, 60, 108, 57});
  LbTempo = valueLabel(GbTempo, "LbTempo", Qt::AlignHCenter, 17);
  GbSelecao = groupBox(PnTopo, "GbSelecao", {}, {641, 60, 108, 57});
  RbTodos = radio(GbSelecao, "RbTodos");
  RbSelecionar = radio(GbSelecao, "RbSelecionar");
  stack(GbSelecao, RbTodos, RbSelecionar);

  BtnAtualizar = topButton(PnTopo, "BtnAtualizar", "atualizar", 3);
  BtnCancelar = topButton(PnTopo, "BtnCancelar", "parar_atualizacao", 42);
  BtnFechar = topButton(PnTopo, "BtnFechar", "fechar", 81);

  // The notice after a background download lies over the group boxes.
  PnAvisoClique = named(new QLabel(PnTopo), "PnAvisoClique");
  PnAvisoClique->setGeometry(3, 4, 746, 113);
  PnAvisoClique->setAutoFillBackground(true);
  PnAvisoClique->setAlignment(Qt::AlignCenter);
  coloured(PnAvisoClique, colors::red, tahoma(24, true));
  img01 = named(new QLabel(PnAvisoClique), "img01");
  img01->setGeometry(692, 3, 50, 48);
  img01->setPixmap(picture(QStringLiteral("seta_aviso"), {50, 48}));
  PnAvisoClique->raise();
}

void MainForm::buildStatusLine() {
  LbGeral = named(new ClickableLabel(this), "LbGeral");
  LbGeral->setGeometry(6, 122, 740, 20);
  coloured(LbGeral, colors::blue, tahoma(13, true));
  LbSize = named(new QLabel(this), "LbSize");
  LbSize->setGeometry(905, 122, 98, 20);
  LbSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  coloured(LbSize, colors::red, tahoma(13, true));
  BarraAtual = named(new QProgressBar(this), "BarraAtual");
  BarraAtual->setGeometry(4, 144, 1000, 16);
  BarraAtual->setTextVisible(false);
}

void MainForm::buildPages() {
  PageControl1 = named(new QTabWidget(this), "PageControl1");
  PageControl1->move(3, kPagesTop);
  PageControl1->setFont(tahoma(11, true));
  PageControl1->setDocumentMode(false);

  TsAndamento = named(new QWidget, "TsAndamento");
  TsAndamento->setFont(tahoma(11));
  PnGridAndamento = named(new QFrame(TsAndamento), "PnGridAndamento");
  bsSkinDBGrid1 = named(new QTableView(PnGridAndamento), "bsSkinDBGrid1");
  journalModel_ = new JournalModel(state_.TbAndamento, this);
  bsSkinDBGrid1->setModel(journalModel_);
  bsSkinDBGrid1->setItemDelegate(new JournalDelegate(bsSkinDBGrid1));
  bsSkinDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  bsSkinDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  bsSkinDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  bsSkinDBGrid1->setWordWrap(false);
  bsSkinDBGrid1->setFont(tahoma(11));
  bsSkinDBGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QHeaderView* rows = bsSkinDBGrid1->verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(kJournalRowHeight);
  rows->setDefaultSectionSize(kJournalRowHeight);
  rows->setFixedWidth(kIndicatorWidth);
  QHeaderView* titles = bsSkinDBGrid1->horizontalHeader();
  titles->setFont(tahoma(11));
  titles->setHighlightSections(false);
  titles->setMinimumSectionSize(8);
  titles->setSectionsClickable(false);
  titles->setFixedHeight(20);
  const int widths[JournalModel::ColumnCount] = {17, 55, 55, 17, 490, 340};
  for (int column = 0; column < JournalModel::ColumnCount; ++column) {
    titles->setSectionResizeMode(column, column == JournalModel::Local ? QHeaderView::Stretch : QHeaderView::Fixed);
    bsSkinDBGrid1->setColumnWidth(column, widths[column]);
  }
  auto* gridLayout = new QVBoxLayout(PnGridAndamento);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->addWidget(bsSkinDBGrid1);

  // The current row under the grid, with the page's two image buttons at the right.
  auto* strip = named(new QWidget(TsAndamento), "PnRodape");
  auto* stripLayout = new QGridLayout(strip);
  stripLayout->setContentsMargins(6, 2, 4, 2);
  stripLayout->setHorizontalSpacing(8);
  stripLayout->setVerticalSpacing(1);
  auto* acaoCaption = coloured(named(new QLabel(QStringLiteral("Ação Executada:"), strip), "LbAcaoExecutada"),
                               colors::blue, tahoma(13));
  auto* localCaption = coloured(named(new QLabel(QStringLiteral("Local Salvamento:"), strip), "LbLocalSalvamento"),
                                colors::blue, tahoma(13));
  DBText1 = coloured(named(new QLabel(strip), "DBText1"), colors::red, tahoma(13, true));
  DBText2 = coloured(named(new QLabel(strip), "DBText2"), colors::red, tahoma(13, true));
  for (QLabel* value : {DBText1, DBText2}) {
    // Long paths are cut at the strip's edge instead of widening the window.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    value->setTextFormat(Qt::PlainText);
  }
  BtnParar = imageButton(strip, "BtnParar", "parar");
  BtnSalvar = imageButton(strip, "BtnSalvar", "salvar");
  BtnSalvar->setToolTip(QStringLiteral("Salvar o histórico da atualização"));
  stripLayout->addWidget(acaoCaption, 0, 0);
  stripLayout->addWidget(DBText1, 0, 1);
  stripLayout->addWidget(localCaption, 1, 0);
  stripLayout->addWidget(DBText2, 1, 1);
  stripLayout->addWidget(BtnParar, 0, 2, 2, 1);
  stripLayout->addWidget(BtnSalvar, 0, 3, 2, 1);
  stripLayout->setColumnStretch(1, 1);

  auto* andamentoLayout = new QVBoxLayout(TsAndamento);
  andamentoLayout->setContentsMargins(2, 2, 2, 0);
  andamentoLayout->setSpacing(2);
  andamentoLayout->addWidget(PnGridAndamento, 1);
  andamentoLayout->addWidget(strip);

  TsLogs = named(new QWidget, "TsLogs");
  mErros = named(new QPlainTextEdit(TsLogs), "mErros");
  mErros->setReadOnly(true);
  mErros->setFont(courierNew(11));
  mErros->setLineWrapMode(QPlainTextEdit::NoWrap);
  mErros->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette paper = mErros->palette();
  paper.setColor(QPalette::Base, colors::tooltipBackground);
  paper.setColor(QPalette::Text, Qt::black);
  mErros->setPalette(paper);
  auto* logsLayout = new QVBoxLayout(TsLogs);
  logsLayout->setContentsMargins(2, 2, 2, 2);
  logsLayout->addWidget(mErros);

  PageControl1->addTab(TsAndamento, QString());
  PageControl1->addTab(TsLogs, QString());
}

void MainForm::bindControls() {
  window::Controls& c = state_.controls;
  controls_.bindLabel(LbNomeEmpresa, c.LbNomeEmpresa);
  controls_.bindLabel(LbTerminal, c.LbTerminal);
  controls_.bindLabel(LbCliente, c.LbCliente);
  controls_.bindLabel(LbVersaoAtual, c.LbVersaoAtual);
  controls_.bindLabel(LbVersaoLiberada, c.LbVersaoLiberada);
  controls_.bindButton(RbBuscaServidorZoz, c.RbBuscaServidorZoz);
  controls_.bindButton(RbBuscaUnidadeLocal, c.RbBuscaUnidadeLocal);
  controls_.bindGroupBox(GbTipoDownload, c.GbTipoDownload);
  controls_.bindButton(RbHttp, c.RbHttp);
  controls_.bindButton(RbFtp, c.RbFtp);
  controls_.bindGroupBox(GbAtualizaBD, c.GbAtualizaBD);
  controls_.bindButton(CbRodaScripts, c.CbRodaScripts);
  controls_.bindGroupBox(GbTempo, c.GbTempo);
  controls_.bindLabel(LbTempo, c.LbTempo);
  controls_.bindGroupBox(GbSelecao, c.GbSelecao);
  controls_.bindButton(RbTodos, c.RbTodos);
  controls_.bindButton(RbSelecionar, c.RbSelecionar);
  controls_.bindLabel(LbGeral, c.LbGeral);
  controls_.bindLabel(LbSize, c.LbSize);
  controls_.bindProgressBar(BarraAtual, c.BarraAtual);
  controls_.bindButton(BtnAtualizar, c.BtnAtualizar);
  controls_.bindButton(BtnCancelar, c.BtnCancelar);
  controls_.bindButton(BtnFechar, c.BtnFechar);
  controls_.bindLabel(PnAvisoClique, c.PnAvisoClique);
  controls_.bindWidget(img01, c.img01);
  controls_.bindWidget(BtnSalvar, c.BtnSalvar);
  controls_.bindWidget(BtnParar, c.BtnParar);
}

}  // namespace gui
