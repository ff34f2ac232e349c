// The save-file dialog of the journal export: a title, a default extension
// added to a name typed without one, an existing file replaced without a question.
#pragma once

#include <QFileDialog>
#include <optional>
#include <string>

namespace gui {

class SaveDialog final : public QFileDialog {
  Q_OBJECT

 public:
  // `defaultExtension` with or without its leading dot (".txt").
  SaveDialog(QWidget* owner, const QString& title, const QString& defaultExtension);

  // The chosen file as a path of this machine, or nothing when cancelled.
  std::optional<std::string> chosenFile() const;
};

std::optional<std::string> chooseSaveFile(QWidget* owner, const std::string& title,
                                          const std::string& defaultExtension);

}  // namespace gui
