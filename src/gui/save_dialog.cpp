#include "gui/save_dialog.h"

namespace gui {

SaveDialog::SaveDialog(QWidget* owner, const QString& title, const QString& defaultExtension)
    : QFileDialog(owner, title) {
  setObjectName(QStringLiteral("SaveTextFileDialog1"));
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setOption(QFileDialog::DontConfirmOverwrite);
  QString suffix = defaultExtension;
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  setDefaultSuffix(suffix);
}

std::optional<std::string> SaveDialog::chosenFile() const {
  if (result() != QDialog::Accepted) return std::nullopt;
  const QStringList files = selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first().toStdString();
}

std::optional<std::string> chooseSaveFile(QWidget* owner, const std::string& title,
                                          const std::string& defaultExtension) {
  SaveDialog dialog(owner, QString::fromStdString(title), QString::fromStdString(defaultExtension));
  dialog.exec();
  return dialog.chosenFile();
}

}  // namespace gui
