#include "gui/save_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

#include "gui/file_list_model.h"

namespace gui {
namespace {

// Wide enough for the four columns of a folder of the installation, dates included.
constexpr QSize kInitialSize{820, 480};

// A folder that is not there (an installation not yet mapped, a drive gone) would
// leave Qt at its own choice, often the file system's root. The drive links of
// dosdevices are resolved: the operator reads ".../drive_c/VOZUzavevoz/Quelix".
QString existingFolder(const QString& folder) {
  QDir dir(folder);
  while (!dir.exists() && !dir.isRoot()) {
    if (!dir.cdUp()) break;
  }
  return dir.exists() ? dir.canonicalPath() : QDir::homePath();
}

}  // namespace

SaveDialog::SaveDialog(QWidget* owner, const QString& title, const QString& defaultExtension,
                       const QString& startFolder)
    : QFileDialog(owner, title) {
  setObjectName(QStringLiteral("SaveTextFileDialog1"));
  // Qt's own dialog: the desktop's would bring its own language and look.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setOption(QFileDialog::DontConfirmOverwrite);
  setViewMode(QFileDialog::Detail);
  setProxyModel(new FileListModel(this));
  QString suffix = defaultExtension;
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  setDefaultSuffix(suffix);
  if (!suffix.isEmpty()) {
    setNameFilters({QStringLiteral("Arquivos de texto (*.%1)").arg(suffix), QStringLiteral("Todos os arquivos (*)")});
  }
  setDirectory(existingFolder(startFolder));
  resize(kInitialSize);
}

void SaveDialog::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  fitColumns();
}

void SaveDialog::fitColumns() {
  auto* list = findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!list) return;
  QHeaderView* header = list->header();
  // The name takes what is left; size, kind and date are as wide as their longest text.
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column) {
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
}

std::optional<std::string> SaveDialog::chosenFile() const {
  if (result() != QDialog::Accepted) return std::nullopt;
  const QStringList files = selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first().toStdString();
}

std::optional<std::string> chooseSaveFile(QWidget* owner, const std::string& title,
                                          const std::string& defaultExtension, const QString& startFolder) {
  SaveDialog dialog(owner, QString::fromStdString(title), QString::fromStdString(defaultExtension), startFolder);
  dialog.exec();
  return dialog.chosenFile();
}

}  // namespace gui
