// The progress journal `TbAndamento`: every action of the current (or last)
// run as a row, in the order added, with at most one row open at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journal_row.h"
#include "sysutil/clock.h"

namespace journal {

// Learns of every change to the journal, so a grid can follow it row by row
// instead of reloading. The "about to" calls come before the rows change, the
// others after, which is the order an item model has to announce them in.
class JournalObserver {
 public:
  virtual ~JournalObserver() = default;

  virtual void rowAboutToBeAppended(std::size_t /*index*/) {}
  virtual void rowAppended(std::size_t /*index*/) {}
  virtual void rowChanged(std::size_t /*index*/) {}
  virtual void rowAboutToBeRemoved(std::size_t /*index*/) {}
  virtual void rowRemoved(std::size_t /*index*/) {}
  virtual void aboutToBeCleared() {}
  virtual void cleared() {}
  virtual void currentRowChanged(std::optional<std::size_t> /*index*/) {}
};

class Journal {
 public:
  explicit Journal(const sysutil::Clock& clock);

  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Appends a row started now and makes it the current row. A row still open
  // is stored as it stands, without status and end time. Returns the new index.
  std::size_t open(std::string_view Tipo, std::string_view AcaoExecutada, std::string_view LocalSalvamento);

  // Fields of the open row; each throws std::logic_error when no row is open.
  void setAcaoExecutada(std::string_view text);
  void setLocalSalvamento(std::string_view text);
  void setSituacao(std::string_view text);
  // Stores the open row as it stands; it cannot be discarded afterwards.
  void post();
  // Sets the status and the end time (now) of the open row and stores it.
  void close(std::string_view Situacao);

  // A row opened and closed at once: both times are the same moment.
  std::size_t addInstant(std::string_view Tipo, std::string_view AcaoExecutada, std::string_view LocalSalvamento,
                         std::string_view Situacao);

  // Drops the open row, if any: a failed step leaves no half row behind.
  void discardOpenRow();
  // Empties the journal (a new run begins).
  void clear();

  const std::vector<JournalRow>& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // Throws std::out_of_range for an index past the last row.
  const JournalRow& row(std::size_t index) const { return rows_.at(index); }
  std::optional<std::size_t> openRowIndex() const { return openRow_; }

  // The row the grid's selection and the two labels under it show.
  std::optional<std::size_t> currentIndex() const { return current_; }
  const JournalRow* currentRow() const;
  // Throws std::out_of_range for an index past the last row.
  void setCurrentIndex(std::size_t index);
  void moveToLast();

  // Observers are not owned; remove one before it goes away.
  void addObserver(JournalObserver& observer);
  void removeObserver(JournalObserver& observer);

 private:
  JournalRow& openRowOrThrow(const char* operation);
  std::string now() const;
  void changeCurrent(std::optional<std::size_t> index);
  void announceCurrentIfMoved(std::optional<std::size_t> previous);
  template <typename Notify>
  void notify(Notify&& notification);

  const sysutil::Clock& clock_;
  std::vector<JournalRow> rows_;
  std::optional<std::size_t> openRow_;
  std::optional<std::size_t> current_;
  std::vector<JournalObserver*> observers_;
};

}  // namespace journal
