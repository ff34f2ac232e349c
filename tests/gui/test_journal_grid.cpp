// The journal grid over a scripted run: rows follow the journal one by one,
// icons by status and kind, grey section rows, open rows without status and
// end time, and the two labels that repeat the current row.
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>

#include "gui/journal_model.h"
#include "gui_test_support.h"

namespace {

using gui::JournalModel;

class JournalGrid : public guitest::FormTest {
 protected:
  void SetUp() override {
    grid = guitest::child<QTableView>(*form, "bsSkinDBGrid1");
    ASSERT_NE(grid, nullptr);
    model = grid->model();
  }

  // The rows of a short run: a section row, a closed download, a failed
  // delete, a caught error, a row of a kind the grid does not know and one still open.
  void writeRun() {
    journal.addInstant("processo", "Iniciando Atualização", "", "Sucesso");
    journal.open("download", "Baixando Scripts.7z", "(Save) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z");
    clock.advance(std::chrono::seconds(3));
    journal.close("Sucesso");
    journal.open("lixeira", "Apagando Quelix.exe", "(Del) C:\\VOZUzavevoz\\Quelix\\Quelix.exe");
    journal.close("Falha");
    journal.addInstant("atencao", "Extraindo", "Erro: arquivo corrompido", "Falha");
    journal.addInstant("txt", "Notas", "", "Sucesso");
    journal.addInstant("desconhecido", "Outro passo", "", "Sucesso");
    journal.open("fechando", "Fechando Quelix.exe", "");
  }

  QString iconAt(int row, int column) const {
    return model->index(row, column).data(JournalModel::IconNameRole).toString();
  }

  journal::Journal& journal = form->updater().state().TbAndamento;
  QTableView* grid = nullptr;
  QAbstractItemModel* model = nullptr;
};

TEST_F(JournalGrid, FollowsTheJournalRowByRowWithoutResetting) {
  QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
  writeRun();
  EXPECT_EQ(model->rowCount(), 7);
  EXPECT_EQ(inserted.count(), 7);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_GE(changed.count(), 2);  // the two rows closed after they were opened
  // The open row is the current one: selected, and repeated under the grid.
  form->processMessages();
  EXPECT_EQ(grid->currentIndex().row(), 6);
  EXPECT_EQ(guitest::child<QLabel>(*form, "DBText1")->text(), "Fechando Quelix.exe");
  EXPECT_EQ(guitest::child<QLabel>(*form, "DBText2")->text(), "");

  // A new run empties the journal.
  journal.clear();
  EXPECT_EQ(model->rowCount(), 0);
  form->processMessages();
  EXPECT_EQ(guitest::child<QLabel>(*form, "DBText1")->text(), "");
}

TEST_F(JournalGrid, ShowsTimesTextsAndIcons) {
  writeRun();
  struct Expected {
    int row;
    const char* sit;
    const char* tp;
    int tpOffset;
    const char* inicio;
    const char* termino;
  };
  const Expected table[] = {
      {0, "sucesso", "processo", 0, "10:00:00", "10:00:00"},
      {1, "sucesso", "download", 0, "10:00:00", "10:00:03"},
      {2, "falha", "lixeira", 1, "10:00:03", "10:00:03"},
      {3, "falha", "atencao", 0, "10:00:03", "10:00:03"},
      {4, "sucesso", "txt", 0, "10:00:03", "10:00:03"},
      {5, "sucesso", "", 0, "10:00:03", "10:00:03"},  // a kind the grid does not know
      {6, "", "fechando", 1, "10:00:03", ""},         // still open: no status, no end time
  };
  for (const auto& e : table) {
    SCOPED_TRACE(e.row);
    EXPECT_EQ(iconAt(e.row, JournalModel::Sit), e.sit);
    EXPECT_EQ(iconAt(e.row, JournalModel::Tp), e.tp);
    EXPECT_EQ(model->index(e.row, JournalModel::Tp).data(JournalModel::IconOffsetRole).toInt(), e.tpOffset);
    EXPECT_EQ(model->index(e.row, JournalModel::Inicio).data().toString(), e.inicio);
    EXPECT_EQ(model->index(e.row, JournalModel::Termino).data().toString(), e.termino);
    // "Sit" and "Tp" never carry text.
    EXPECT_FALSE(model->index(e.row, JournalModel::Sit).data().isValid());
    EXPECT_FALSE(model->index(e.row, JournalModel::Tp).data().isValid());
  }
  EXPECT_EQ(model->index(2, JournalModel::Local).data().toString(), "(Del) C:\\VOZUzavevoz\\Quelix\\Quelix.exe");
  EXPECT_EQ(model->index(3, JournalModel::Acao).data().toString(), "Extraindo");

  const char* titles[] = {"Sit", "Inicio", "Término", "Tp", "Ação Executada", "Local Salvamento"};
  const int widths[] = {17, 55, 55, 17, 490};
  for (int column = 0; column < JournalModel::ColumnCount; ++column) {
    EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), QString::fromUtf8(titles[column]));
    if (column < JournalModel::Local) EXPECT_EQ(grid->columnWidth(column), widths[column]) << column;
  }
  EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 17);
}

TEST_F(JournalGrid, PaintsSectionRowsGreyAndIconCellsWhite) {
  writeRun();
  form->resize(1008, 679);
  form->show();
  form->processMessages();
  grid->clearSelection();
  const QImage image = grid->viewport()->grab().toImage();
  auto pixelOf = [&](int row, int column, QPoint inCell) {
    const QRect cell = grid->visualRect(model->index(row, column));
    return QColor(image.pixel(cell.topLeft() + inCell));
  };
  const QColor white(255, 255, 255);
  // A section row is grey over its text cells ...
  EXPECT_NE(pixelOf(0, JournalModel::Acao, {300, 8}), white);
  EXPECT_EQ(pixelOf(0, JournalModel::Acao, {300, 8}), pixelOf(0, JournalModel::Inicio, {2, 8}));
  // ... but its icon cells stay white around the picture (the bottom-left corner is transparent).
  EXPECT_EQ(pixelOf(0, JournalModel::Sit, {0, 15}), white);
  EXPECT_EQ(pixelOf(0, JournalModel::Tp, {0, 15}), white);
  // Other rows keep the grid's ground; the picture covers the cell's middle.
  EXPECT_EQ(pixelOf(1, JournalModel::Acao, {300, 8}), white);
  EXPECT_NE(pixelOf(1, JournalModel::Sit, {8, 3}), white);
  // The open row's status cell is empty.
  EXPECT_EQ(pixelOf(6, JournalModel::Sit, {8, 3}), white);
  form->hide();
}

TEST_F(JournalGrid, OperatorPickingARowShowsItUnderTheGrid) {
  writeRun();
  form->processMessages();
  grid->selectRow(2);
  form->processMessages();
  EXPECT_EQ(journal.currentIndex(), std::optional<std::size_t>(2));
  EXPECT_EQ(guitest::child<QLabel>(*form, "DBText1")->text(), "Apagando Quelix.exe");
  EXPECT_EQ(guitest::child<QLabel>(*form, "DBText2")->text(), "(Del) C:\\VOZUzavevoz\\Quelix\\Quelix.exe");
}

}  // namespace
