#include "journal/journal.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "sysutil/codepage.h"

namespace journal {
namespace {

// The columns hold a fixed number of characters; cutting bytes could split an
// accented letter in two.
std::string fitted(std::string_view text, std::size_t width) { return sysutil::utf8Left(text, width); }

}  // namespace

Journal::Journal(const sysutil::Clock& clock) : clock_(clock) {}

std::string Journal::now() const { return clock_.localNow().timeText(); }

template <typename Notify>
void Journal::notify(Notify&& notification) {
  // A copy, so an observer may unsubscribe while it is being told.
  const std::vector<JournalObserver*> observers = observers_;
  for (JournalObserver* observer : observers) notification(*observer);
}

std::size_t Journal::open(std::string_view Tipo, std::string_view AcaoExecutada, std::string_view LocalSalvamento) {
  JournalRow row;
  row.Tipo = fitted(Tipo, kTipoWidth);
  row.HoraInicio = now();
  row.AcaoExecutada = fitted(AcaoExecutada, kAcaoExecutadaWidth);
  row.LocalSalvamento = fitted(LocalSalvamento, kLocalSalvamentoWidth);

  // Appending stores a row still open exactly as it stands.
  const std::size_t index = rows_.size();
  notify([index](JournalObserver& o) { o.rowAboutToBeAppended(index); });
  rows_.push_back(std::move(row));
  openRow_ = index;
  notify([index](JournalObserver& o) { o.rowAppended(index); });
  changeCurrent(index);
  return index;
}

JournalRow& Journal::openRowOrThrow(const char* operation) {
  if (!openRow_) throw std::logic_error(std::string("journal: ") + operation + " without an open row");
  return rows_[*openRow_];
}

void Journal::setAcaoExecutada(std::string_view text) {
  openRowOrThrow("setting AcaoExecutada").AcaoExecutada = fitted(text, kAcaoExecutadaWidth);
  const std::size_t index = *openRow_;
  notify([index](JournalObserver& o) { o.rowChanged(index); });
}

void Journal::setLocalSalvamento(std::string_view text) {
  openRowOrThrow("setting LocalSalvamento").LocalSalvamento = fitted(text, kLocalSalvamentoWidth);
  const std::size_t index = *openRow_;
  notify([index](JournalObserver& o) { o.rowChanged(index); });
}

void Journal::setSituacao(std::string_view text) {
  openRowOrThrow("setting Situacao").Situacao = fitted(text, kSituacaoWidth);
  const std::size_t index = *openRow_;
  notify([index](JournalObserver& o) { o.rowChanged(index); });
}

void Journal::post() {
  openRowOrThrow("posting");
  openRow_.reset();
}

void Journal::close(std::string_view Situacao) {
  JournalRow& row = openRowOrThrow("closing");
  row.Situacao = fitted(Situacao, kSituacaoWidth);
  row.HoraTermino = now();
  const std::size_t index = *openRow_;
  openRow_.reset();
  notify([index](JournalObserver& o) { o.rowChanged(index); });
}

std::size_t Journal::addInstant(std::string_view Tipo, std::string_view AcaoExecutada, std::string_view LocalSalvamento,
                                std::string_view Situacao) {
  // One reading of the clock, so both times are the same moment even when the
  // second changes in between.
  const std::string moment = now();
  JournalRow row;
  row.HoraInicio = moment;
  row.HoraTermino = moment;
  row.AcaoExecutada = fitted(AcaoExecutada, kAcaoExecutadaWidth);
  row.LocalSalvamento = fitted(LocalSalvamento, kLocalSalvamentoWidth);
  row.Situacao = fitted(Situacao, kSituacaoWidth);
  row.Tipo = fitted(Tipo, kTipoWidth);

  const std::size_t index = rows_.size();
  notify([index](JournalObserver& o) { o.rowAboutToBeAppended(index); });
  rows_.push_back(std::move(row));
  openRow_.reset();
  notify([index](JournalObserver& o) { o.rowAppended(index); });
  changeCurrent(index);
  return index;
}

void Journal::discardOpenRow() {
  if (!openRow_) return;
  const std::size_t index = *openRow_;
  notify([index](JournalObserver& o) { o.rowAboutToBeRemoved(index); });
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
  openRow_.reset();
  // Like a cancelled append, the journal goes back to its last stored row. The
  // current row is moved before observers hear of the removal, so none of them
  // can read a row that is gone.
  const std::optional<std::size_t> previous = current_;
  if (current_ && *current_ >= rows_.size()) {
    current_ = rows_.empty() ? std::nullopt : std::optional<std::size_t>(rows_.size() - 1);
  }
  notify([index](JournalObserver& o) { o.rowRemoved(index); });
  announceCurrentIfMoved(previous);
}

void Journal::clear() {
  notify([](JournalObserver& o) { o.aboutToBeCleared(); });
  const std::optional<std::size_t> previous = current_;
  rows_.clear();
  openRow_.reset();
  current_.reset();
  notify([](JournalObserver& o) { o.cleared(); });
  announceCurrentIfMoved(previous);
}

const JournalRow* Journal::currentRow() const { return current_ ? &rows_[*current_] : nullptr; }

void Journal::setCurrentIndex(std::size_t index) {
  if (index >= rows_.size()) throw std::out_of_range("journal: no row " + std::to_string(index));
  changeCurrent(index);
}

void Journal::moveToLast() {
  if (!rows_.empty()) changeCurrent(rows_.size() - 1);
}

void Journal::changeCurrent(std::optional<std::size_t> index) {
  const std::optional<std::size_t> previous = current_;
  current_ = index;
  announceCurrentIfMoved(previous);
}

void Journal::announceCurrentIfMoved(std::optional<std::size_t> previous) {
  if (current_ == previous) return;
  const std::optional<std::size_t> index = current_;
  notify([index](JournalObserver& o) { o.currentRowChanged(index); });
}

void Journal::addObserver(JournalObserver& observer) {
  if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end()) observers_.push_back(&observer);
}

void Journal::removeObserver(JournalObserver& observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
}

}  // namespace journal
