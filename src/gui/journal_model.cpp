#include "gui/journal_model.h"

#include "gui/journal_icons.h"
#include "gui/pictures.h"
#include "gui/style.h"
#include "journal/journal_row.h"

namespace gui {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

bool isSectionRow(const journal::JournalRow& row) { return row.Tipo == journal::tipo::processo; }

}  // namespace

JournalModel::JournalModel(journal::Journal& journal, QObject* parent)
    : QAbstractTableModel(parent), journal_(journal) {
  const auto current = journal_.currentIndex();
  indicatorRow_ = current ? static_cast<int>(*current) : -1;
  journal_.addObserver(*this);
}

JournalModel::~JournalModel() { journal_.removeObserver(*this); }

int JournalModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(journal_.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant JournalModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= journal_.size()) return {};
  const journal::JournalRow& row = journal_.row(static_cast<std::size_t>(index.row()));
  const int column = index.column();
  const bool iconCell = column == Sit || column == Tp;

  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      // The icon cells never show text.
      switch (column) {
        case Inicio: return role == Qt::DisplayRole ? text(row.HoraInicio) : QVariant();
        case Termino: return role == Qt::DisplayRole ? text(row.HoraTermino) : QVariant();
        case Acao: return text(row.AcaoExecutada);
        case Local: return text(row.LocalSalvamento);
        default: return {};
      }
    case IconNameRole:
    case IconOffsetRole: {
      if (!iconCell) return {};
      const auto icon = column == Sit ? situacaoIcon(row.Situacao) : tipoIcon(row.Tipo);
      if (role == IconNameRole) return icon ? icon->name : QString();
      return icon ? icon->xOffset : 0;
    }
    case Qt::BackgroundRole:
      // The icon cells stay white; a section row is grey over the rest of its width.
      if (iconCell) return colors::windowBackground;
      if (isSectionRow(row)) return colors::buttonFace;
      return {};
    case Qt::TextAlignmentRole:
      if (column == Acao || column == Local) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
      return QVariant::fromValue(Qt::AlignCenter);
    default: return {};
  }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DecorationRole && section == indicatorRow_) return picture(QStringLiteral("indicador"), {8, 9});
    if (role == Qt::DisplayRole) return QString();
    return {};
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue((section == Acao || section == Local) ? Qt::AlignLeft | Qt::AlignVCenter
                                                                     : Qt::AlignCenter);
  }
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case Sit: return QStringLiteral("Sit");
    case Inicio: return QStringLiteral("Inicio");
    case Termino: return QStringLiteral("Término");
    case Tp: return QStringLiteral("Tp");
    case Acao: return QStringLiteral("Ação Executada");
    case Local: return QStringLiteral("Local Salvamento");
    default: return {};
  }
}

void JournalModel::rowAboutToBeAppended(std::size_t index) {
  const int row = static_cast<int>(index);
  beginInsertRows({}, row, row);
}

void JournalModel::rowAppended(std::size_t) { endInsertRows(); }

void JournalModel::rowChanged(std::size_t index) {
  const int row = static_cast<int>(index);
  emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
}

void JournalModel::rowAboutToBeRemoved(std::size_t index) {
  const int row = static_cast<int>(index);
  beginRemoveRows({}, row, row);
}

void JournalModel::rowRemoved(std::size_t) { endRemoveRows(); }

void JournalModel::aboutToBeCleared() { beginResetModel(); }

void JournalModel::cleared() {
  indicatorRow_ = -1;
  endResetModel();
}

void JournalModel::currentRowChanged(std::optional<std::size_t> index) {
  const int previous = indicatorRow_;
  indicatorRow_ = index ? static_cast<int>(*index) : -1;
  if (previous >= 0 && previous < rowCount()) emit headerDataChanged(Qt::Vertical, previous, previous);
  if (indicatorRow_ >= 0) emit headerDataChanged(Qt::Vertical, indicatorRow_, indicatorRow_);
  emit currentRowMoved(indicatorRow_);
}

}  // namespace gui
