// The catalogue `cdsArquivosAtualizar` as the selection dialog's table: one
// row a package, the tick column first. Edits happen through the catalogue
// (window::togglePackage, window::setAllPackages), then `refresh` tells the view.
#pragma once

#include <QAbstractTableModel>

#include "window/package_catalogue.h"

namespace gui {

class PackageModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Marcado, Seq, Nome, Tipo, CaminhoLocal, ColumnCount };

  explicit PackageModel(window::PackageCatalogue& catalogue, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  window::PackageCatalogue& catalogue() { return catalogue_; }

  // The catalogue changed in place: one row, or every row.
  void refreshRow(int row);
  void refreshAll();

  // The row the grid's indicator points at (-1: none).
  void setIndicatorRow(int row);

 private:
  window::PackageCatalogue& catalogue_;
  int indicatorRow_ = -1;
};

}  // namespace gui
