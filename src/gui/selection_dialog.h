// The package selection dialog `TFSelecionaAtualizar`: lists the catalogue
// with a tick per package and edits the `marcado` marks in place. The confirm
// button is the only way out; Escape and Alt+F4 are swallowed.
#pragma once

#include <QDialog>
#include <QTimer>

#include "window/package_catalogue.h"

class QCheckBox;
class QFrame;
class QPushButton;
class QTableView;

namespace gui {

class PackageModel;

class TFSelecionaAtualizar final : public QDialog {
  Q_OBJECT

 public:
  TFSelecionaAtualizar(window::PackageCatalogue& catalogue, QWidget* owner);

  // Named widgets, for the tests and the screenshots.
  QTableView* grid() const { return bsSkinDBGrid1; }
  QCheckBox* selectAllBox() const { return CheckBox2; }
  QPushButton* confirmButton() const { return BtnFechar; }
  const QTimer& selectAllTimer() const { return TmChecks; }

  // The handlers.
  void bsSkinDBGrid1CellClick(const QModelIndex& index);
  void CheckBox2Click();
  void TmChecksTimer();
  void BtnFecharClick();

  // Closes only through the confirm button.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // True for the keys the dialog swallows (Escape, Alt+F4).
  static bool FormKeyDown(const QKeyEvent& event);

  window::PackageCatalogue& catalogue_;
  PackageModel* model_;
  QFrame* PnGridAndamento;
  QTableView* bsSkinDBGrid1;
  QCheckBox* CheckBox2;
  QPushButton* BtnFechar;
  QTimer TmChecks;
  bool confirmed_ = false;
};

// Shows the dialog modally over `owner` and returns when it is confirmed.
void selectPackages(window::PackageCatalogue& catalogue, QWidget* owner);

}  // namespace gui
