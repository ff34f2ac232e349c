#include "gui/package_model.h"

#include "gui/pictures.h"
#include "gui/style.h"
#include "window/package_selection.h"

namespace gui {

PackageModel::PackageModel(window::PackageCatalogue& catalogue, QObject* parent)
    : QAbstractTableModel(parent), catalogue_(catalogue) {}

int PackageModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(catalogue_.size());
}

int PackageModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PackageModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= catalogue_.size()) return {};
  const window::PackageRecord& record = catalogue_.records()[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case Seq: return record.Id;
        case Nome: return QString::fromStdString(window::NomeTratadoArquivo(record));
        case Tipo: return QString::fromStdString(record.ExePasta.text());
        case CaminhoLocal: return QString::fromStdString(record.CaminhoLocal);
        default: return {};
      }
    case Qt::CheckStateRole:
      if (index.column() != Marcado) return {};
      return window::isTicked(record.marcado) ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
      // The first, third, fifth ... row.
      if (index.row() % 2 == 0) return colors::oddRow;
      return {};
    case Qt::ForegroundRole: return colors::menuHighlight;
    case Qt::FontRole: return tahoma(13, true);
    case Qt::TextAlignmentRole:
      if (index.column() == Nome || index.column() == CaminhoLocal) {
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
      }
      return QVariant::fromValue(Qt::AlignCenter);
    default: return {};
  }
}

QVariant PackageModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DecorationRole && section == indicatorRow_) return picture(QStringLiteral("indicador"), {8, 9});
    return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
  }
  if (role == Qt::FontRole) return tahoma(13, true);
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue((section == Nome || section == CaminhoLocal) ? Qt::AlignLeft | Qt::AlignVCenter
                                                                            : Qt::AlignCenter);
  }
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case Marcado: return QStringLiteral(".");
    case Seq: return QStringLiteral("Seq.");
    case Nome: return QStringLiteral("Nome do Arquivo ou Pasta");
    case Tipo: return QStringLiteral("Tipo");
    case CaminhoLocal: return QStringLiteral("Caminho Local");
    default: return {};
  }
}

void PackageModel::refreshRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void PackageModel::setIndicatorRow(int row) {
  const int previous = indicatorRow_;
  indicatorRow_ = row;
  if (previous >= 0 && previous < rowCount()) emit headerDataChanged(Qt::Vertical, previous, previous);
  if (row >= 0 && row < rowCount()) emit headerDataChanged(Qt::Vertical, row, row);
}

void PackageModel::refreshAll() {
  if (rowCount() == 0) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

}  // namespace gui
