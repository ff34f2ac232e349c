// The package selection dialog: all ticked on opening, ticks change by a
// click in the tick column only, select-all clears and sets every tick and
// keeps the selected row, and only the confirm button closes it.
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "gui/package_model.h"
#include "gui/selection_dialog.h"
#include "gui_test_support.h"
#include "window/package_selection.h"

namespace {

using gui::PackageModel;

window::PackageCatalogue sampleCatalogue() {
  window::PackageCatalogue catalogue;
  guitest::appendPackages(catalogue, {
                                         {"REVEvorive.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\"},
                                         {"Schemas.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas"},
                                         {"Fast.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\Relatorios\\Fast"},
                                         {"LEIAME", "Exe", "C:\\VOZUzavevoz\\Quelix\\"},
                                         {"Quelix.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\"},
                                     });
  return catalogue;
}

class SelectionDialog : public ::testing::Test {
 protected:
  std::vector<bool> ticks() const {
    std::vector<bool> result;
    for (const auto& record : catalogue.records()) result.push_back(window::isTicked(record.marcado));
    return result;
  }

  void clickCell(int row, int column) {
    QTableView* grid = dialog.grid();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }

  // The select-all walk runs from its timer after the click.
  void clickSelectAll() {
    QTest::mouseClick(dialog.selectAllBox(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog.selectAllTimer().isActive(); }));
  }

  QApplication& application = guitest::testApplication();
  window::PackageCatalogue catalogue = sampleCatalogue();
  gui::TFSelecionaAtualizar dialog{catalogue, nullptr};
};

const std::vector<bool> kAll(5, true);
const std::vector<bool> kNone(5, false);

TEST_F(SelectionDialog, OpensWithEveryPackageTicked) {
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Selecione os arquivos e Pastas que deseja atualizar");
  EXPECT_EQ(dialog.size(), QSize(1008, 703));
  EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(dialog.selectAllBox()->isChecked());
  EXPECT_EQ(dialog.confirmButton()->text(), "Confirmar Selecionados");

  const QAbstractItemModel* model = dialog.grid()->model();
  ASSERT_EQ(model->rowCount(), 5);
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(model->index(row, PackageModel::Marcado).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  }
  // The name column shows the calculated display name.
  EXPECT_EQ(model->index(0, PackageModel::Nome).data().toString(), "REVEvorive.exe");
  EXPECT_EQ(model->index(1, PackageModel::Nome).data().toString(), "Schemas/");
  EXPECT_EQ(model->index(3, PackageModel::Nome).data().toString(), "");
  EXPECT_EQ(model->index(1, PackageModel::Seq).data().toInt(), 2);
  EXPECT_EQ(model->index(1, PackageModel::Tipo).data().toString(), "Pasta");

  const char* titles[] = {".", "Seq.", "Nome do Arquivo ou Pasta", "Tipo", "Caminho Local"};
  const int widths[] = {18, 35, 284, 53, 576};
  for (int column = 0; column < PackageModel::ColumnCount; ++column) {
    EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), titles[column]);
    EXPECT_EQ(dialog.grid()->columnWidth(column), widths[column]);
  }
  // The first, third, fifth ... rows stand out.
  EXPECT_EQ(model->index(0, PackageModel::Seq).data(Qt::BackgroundRole).value<QColor>(), QColor(236, 236, 230));
  EXPECT_FALSE(model->index(1, PackageModel::Seq).data(Qt::BackgroundRole).isValid());
  EXPECT_EQ(model->index(2, PackageModel::Seq).data(Qt::BackgroundRole).value<QColor>(), QColor(236, 236, 230));
  // The select-all box lies over the tick column's title.
  const QRect box = dialog.selectAllBox()->geometry();
  const QHeaderView* header = dialog.grid()->horizontalHeader();
  const QPoint tickTitle = header->mapTo(&dialog, QPoint(header->sectionViewportPosition(0) + 9, header->height() / 2));
  EXPECT_TRUE(QRect(dialog.selectAllBox()->mapTo(&dialog, QPoint(0, 0)), box.size()).contains(tickTitle));
}

TEST_F(SelectionDialog, ClickInTheTickColumnTogglesAndElsewhereOnlySelects) {
  dialog.show();
  clickCell(1, PackageModel::Seq);
  EXPECT_EQ(ticks(), kAll);
  EXPECT_EQ(dialog.grid()->currentIndex().row(), 1);

  clickCell(1, PackageModel::Marcado);
  EXPECT_EQ(ticks(), (std::vector<bool>{true, false, true, true, true}));
  EXPECT_EQ(catalogue.records()[1].marcado, "False");
  EXPECT_EQ(dialog.grid()->model()->index(1, PackageModel::Marcado).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

  clickCell(1, PackageModel::Marcado);
  EXPECT_EQ(ticks(), kAll);
  for (int column : {PackageModel::Nome, PackageModel::Tipo, PackageModel::CaminhoLocal}) {
    clickCell(3, column);
    EXPECT_EQ(ticks(), kAll) << column;
  }
}

TEST_F(SelectionDialog, KeysChangeNoTick) {
  dialog.show();
  clickCell(2, PackageModel::Marcado);  // one unticked, so a key could flip either way
  const auto before = ticks();
  QTableView* grid = dialog.grid();
  grid->setFocus();
  for (int row : {0, 2}) {
    grid->setCurrentIndex(grid->model()->index(row, PackageModel::Marcado));
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_T, Qt::Key_F, Qt::Key_Y, Qt::Key_Delete,
                        Qt::Key_Plus, Qt::Key_Minus, Qt::Key_F2}) {
      QTest::keyClick(grid, key);
      EXPECT_EQ(ticks(), before) << "key " << key << " on row " << row;
    }
  }
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SelectionDialog, SelectAllClearsAndSetsEveryTickAndKeepsTheRow) {
  dialog.show();
  clickCell(3, PackageModel::Marcado);
  clickCell(2, PackageModel::Seq);
  ASSERT_EQ(dialog.grid()->currentIndex().row(), 2);

  clickSelectAll();
  EXPECT_FALSE(dialog.selectAllBox()->isChecked());
  EXPECT_EQ(ticks(), kNone);
  EXPECT_EQ(dialog.grid()->currentIndex().row(), 2);

  clickSelectAll();
  EXPECT_EQ(ticks(), kAll);
  EXPECT_EQ(dialog.grid()->currentIndex().row(), 2);
}

TEST_F(SelectionDialog, OnlyTheConfirmButtonCloses) {
  dialog.show();
  QTest::keyClick(dialog.grid(), Qt::Key_Escape);
  QTest::keyClick(&dialog, Qt::Key_Escape);
  QTest::keyClick(dialog.grid(), Qt::Key_F4, Qt::AltModifier);
  QTest::keyClick(&dialog, Qt::Key_F4, Qt::AltModifier);
  dialog.close();  // what a window manager's close does
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible());

  QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SelectionDialog, TheWindowShowsItModallyAndReturnsTheTicks) {
  testsupport::TempInstallation installation;
  sysutil::VirtualClock clock;
  gui::MainForm form({clock, installation.files(), {"F:\\RADOvidadevoze.exe", "F:\\", "F:"}}, "seleção");
  bool shown = false;
  guitest::onNextModal([&](QWidget& modal) {
    auto* shownDialog = qobject_cast<gui::TFSelecionaAtualizar*>(&modal);
    ASSERT_NE(shownDialog, nullptr);
    shown = true;
    EXPECT_EQ(shownDialog->parentWidget(), &form);
    EXPECT_EQ(shownDialog->pos(), QPoint(0, 0));
    QTest::mouseClick(shownDialog->selectAllBox(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([shownDialog] { return !shownDialog->selectAllTimer().isActive(); }));
    QTableView* grid = shownDialog->grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(4, PackageModel::Marcado)).center());
    QTest::mouseClick(shownDialog->confirmButton(), Qt::LeftButton);
  });
  form.selectPackages(catalogue);
  EXPECT_TRUE(shown);
  EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false, false, true}));
}

}  // namespace
