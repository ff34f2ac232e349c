// The journal `TbAndamento` as a Qt table: follows every append, change and
// removal row by row (never a reset, except when the journal is emptied), so
// the grid keeps its scroll position and selection while a run writes.
#pragma once

#include <QAbstractTableModel>
#include <optional>

#include "journal/journal.h"

namespace gui {

class JournalModel final : public QAbstractTableModel, private journal::JournalObserver {
  Q_OBJECT

 public:
  enum Column { Sit, Inicio, Termino, Tp, Acao, Local, ColumnCount };
  // The picture name of a "Sit" or "Tp" cell (a QString, empty for none).
  static constexpr int IconNameRole = Qt::UserRole + 1;
  // Pixels right of the cell's left edge the picture is drawn at (an int).
  static constexpr int IconOffsetRole = Qt::UserRole + 2;

  explicit JournalModel(journal::Journal& journal, QObject* parent = nullptr);
  ~JournalModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  journal::Journal& journal() { return journal_; }

 signals:
  // The journal's current row moved (-1: none).
  void currentRowMoved(int row);

 private:
  void rowAboutToBeAppended(std::size_t index) override;
  void rowAppended(std::size_t index) override;
  void rowChanged(std::size_t index) override;
  void rowAboutToBeRemoved(std::size_t index) override;
  void rowRemoved(std::size_t index) override;
  void aboutToBeCleared() override;
  void cleared() override;
  void currentRowChanged(std::optional<std::size_t> index) override;

  journal::Journal& journal_;
  int indicatorRow_ = -1;
};

}  // namespace gui
