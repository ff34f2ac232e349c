// The save-file dialog of the journal export: a title, a default extension
// added to a name typed without one, an existing file replaced without a
// question, Portuguese throughout, its columns wide enough to read.
#pragma once

#include <QFileDialog>
#include <optional>
#include <string>

namespace gui {

class SaveDialog final : public QFileDialog {
  Q_OBJECT

 public:
  // `defaultExtension` with or without its leading dot (".txt"); the dialog opens
  // in `startFolder` (a host path), or in its nearest existing parent.
  SaveDialog(QWidget* owner, const QString& title, const QString& defaultExtension, const QString& startFolder);

  // The chosen file as a path of this machine, or nothing when cancelled.
  std::optional<std::string> chosenFile() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void fitColumns();
};

std::optional<std::string> chooseSaveFile(QWidget* owner, const std::string& title,
                                          const std::string& defaultExtension, const QString& startFolder);

}  // namespace gui
