// The journal's save dialog as the shop operator meets it: Qt's own dialog,
// opening in the installation's folder (then where the operator saved last),
// in Portuguese down to the file list's dates and kinds, with every column
// readable; a name typed without extension gets the default one.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "gui_test_support.h"

namespace {

constexpr const char* kTitle = "Selecione onde deseja salvar o Log da Atualização";
constexpr const char* kInstallFolder = "C:\\VOZUzavevoz\\Quelix\\";

// Folders compared as text gtest prints, links resolved (the drive is a link in dosdevices).
std::string canonical(const QString& path) { return QFileInfo(path).canonicalFilePath().toStdString(); }

class SaveDialogTest : public guitest::FormTest {
 protected:
  std::string hostFolder(const char* windowsPath) const {
    return canonical(QString::fromStdString(installation.hostPath(windowsPath).string()));
  }

  // Opens the dialog as the journal's save button does; `operatorActs` sees it
  // once it shows and ends it.
  std::optional<std::string> openDialog(const std::function<void(QFileDialog&)>& operatorActs) {
    bool shown = false;
    guitest::onNextModal([&](QWidget& modal) {
      auto* dialog = qobject_cast<QFileDialog*>(&modal);
      ASSERT_NE(dialog, nullptr);
      shown = true;
      operatorActs(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    auto chosen = form->chooseSaveFile(kTitle, ".txt");
    EXPECT_TRUE(shown);
    return chosen;
  }

  static void saveAs(QFileDialog& dialog, const QString& name) {
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Save)->click();
  }

  // The list once Qt's file model has read the folder (it reads in the background).
  static QTreeView* listedFolder(QFileDialog& dialog, int entries) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    EXPECT_NE(list, nullptr);
    if (!list) return nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) >= entries; }, 5000))
        << list->model()->rowCount(list->rootIndex()) << " entries listed";
    return list;
  }

  static QString cell(QTreeView& list, const QString& name, int column) {
    QAbstractItemModel& model = *list.model();
    for (int row = 0; row < model.rowCount(list.rootIndex()); ++row) {
      if (model.index(row, 0, list.rootIndex()).data().toString() == name) {
        return model.index(row, column, list.rootIndex()).data().toString();
      }
    }
    ADD_FAILURE() << name.toStdString() << " is not listed";
    return {};
  }
};

TEST_F(SaveDialogTest, OpensInTheInstallationFolderInPortugueseWithItsColumnsShown) {
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\terminal.txt", "Caixa 1\r\n");
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\Quelix.exe", std::string(1536, 'x'));
  installation.createFolder("C:\\VOZUzavevoz\\Quelix\\logs\\");
  installation.createFolder("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\");
  // What an installation folder holds besides: kinds and names longer than Qt's samples.
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\CartaoCliente.dll", std::string("MZ\x90\0\3\0\0\0", 8));
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\RADOvidadevoze.ini", "[Atualizador]\r\nPortal=1\r\n");
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\Quelix.7z", std::string("7z\xBC\xAF\x27\x1C\0\4", 8));
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\Quelix.pdf", "%PDF-1.4\n");
  installation.writeFile("C:\\VOZUzavevoz\\Quelix\\Andamento da Atualização do Terminal Caixa 1.txt", "x");
  form->show();

  const auto chosen = openDialog([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), kTitle);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(canonical(dialog.directory().absolutePath()), hostFolder(kInstallFolder));
    // Folders and every file: the filter is on text files but "Todos os arquivos" shows all.
    dialog.selectNameFilter(dialog.nameFilters().last());
    QTreeView* list = listedFolder(dialog, 9);
    ASSERT_NE(list, nullptr);

    // Qt's texts through its pt_BR translations, and the file list's own.
    auto text = [&](const char* name) {
      auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
      return label ? label->text().remove(QLatin1Char('&')) : QStringLiteral("<no %1>").arg(QLatin1String(name));
    };
    EXPECT_EQ(text("lookInLabel"), "Procurar em:");
    EXPECT_EQ(text("fileNameLabel"), "Nome do arquivo:");
    EXPECT_EQ(text("fileTypeLabel"), "Arquivos do tipo:");
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), "Salvar");
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), "Cancelar");
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"Arquivos de texto (*.txt)", "Todos os arquivos (*)"}));
    QHeaderView* header = list->header();
    QStringList titles;
    for (int column = 0; column < header->count(); ++column) {
      titles << list->model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titles.join(QLatin1Char('|')).toStdString(), "Nome|Tamanho|Tipo|Data de modificação");
    EXPECT_EQ(cell(*list, "logs", 2).toStdString(), "Pasta");
    EXPECT_EQ(cell(*list, "Quelix.exe", 1).toStdString(), "1,50 KiB");
    const QRegularExpression brazilianDate(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"));
    EXPECT_TRUE(brazilianDate.match(cell(*list, "terminal.txt", 3)).hasMatch()) << cell(*list, "terminal.txt", 3).toStdString();

    // Every column as wide as its title and texts, and all of them inside the list.
    for (int column = 0; column < header->count(); ++column) {
      SCOPED_TRACE(titles.value(column).toStdString());
      EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
      // Public on the item view, protected on the tree.
      const QAbstractItemView& view = *list;
      if (column > 0) EXPECT_GE(header->sectionSize(column), view.sizeHintForColumn(column));
    }
    EXPECT_LE(header->length(), list->viewport()->width());
    guitest::saveScreenshot(dialog, "save_dialog");

    dialog.selectNameFilter(dialog.nameFilters().first());
    saveAs(dialog, QStringLiteral("andamento"));
  });
  ASSERT_TRUE(chosen.has_value());
  const QFileInfo file(QString::fromStdString(*chosen));
  EXPECT_EQ(file.fileName(), "andamento.txt");
  EXPECT_EQ(canonical(file.absolutePath()), hostFolder(kInstallFolder));
}

TEST_F(SaveDialogTest, OpensWhereTheOperatorSavedLast) {
  installation.createFolder("C:\\VOZUzavevoz\\Quelix\\logs\\");
  const QString logs = QString::fromStdString(hostFolder("C:\\VOZUzavevoz\\Quelix\\logs\\"));
  form->show();
  // Cancelled: nothing was saved, the next one opens in the installation folder still.
  openDialog([&](QFileDialog& dialog) { dialog.setDirectory(logs); });
  const auto saved = openDialog([&](QFileDialog& dialog) {
    EXPECT_EQ(canonical(dialog.directory().absolutePath()), hostFolder(kInstallFolder));
    dialog.setDirectory(logs);
    saveAs(dialog, QStringLiteral("andamento"));
  });
  ASSERT_TRUE(saved.has_value());
  openDialog([&](QFileDialog& dialog) {
    EXPECT_EQ(canonical(dialog.directory().absolutePath()), logs.toStdString());
  });
}

TEST_F(SaveDialogTest, AnInstallationFolderNotThereOpensItsNearestParent) {
  std::filesystem::remove_all(installation.hostPath(kInstallFolder));
  form->show();
  openDialog([&](QFileDialog& dialog) {
    EXPECT_EQ(canonical(dialog.directory().absolutePath()), hostFolder("C:\\VOZUzavevoz\\"));
  });
}

}  // namespace
