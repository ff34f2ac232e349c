#include "console/journal_printer.h"

#include "sysutil/codepage.h"

namespace console {
namespace {

// Pads to `width` characters (not bytes: the texts hold accented letters).
std::string padded(const std::string& text, std::size_t width) {
  const std::size_t length = sysutil::utf8Length(text);
  return length >= width ? text : text + std::string(width - length, ' ');
}

}  // namespace

std::string formatJournalRow(const journal::JournalRow& row) {
  const std::string end = row.HoraTermino.empty() ? std::string(8, ' ') : row.HoraTermino;
  std::string line =
      row.HoraInicio + " " + end + " " + padded(row.Tipo, 8) + " " + padded(row.Situacao, 7) + "  " + row.AcaoExecutada;
  if (!row.LocalSalvamento.empty()) line += " | " + row.LocalSalvamento;
  return line;
}

JournalPrinter::JournalPrinter(journal::Journal& journal, ConsoleOutput& output) : journal_(journal), output_(output) {
  journal_.addObserver(*this);
}

JournalPrinter::~JournalPrinter() { journal_.removeObserver(*this); }

void JournalPrinter::flush() {
  if (waiting_ && journal_.openRowIndex() != waiting_) print(*waiting_);
}

void JournalPrinter::rowAppended(std::size_t index) {
  // Opening a row stores the one still open as it stands.
  flush();
  if (journal_.openRowIndex() == index) {
    waiting_ = index;
  } else {
    print(index);
  }
}

void JournalPrinter::rowChanged(std::size_t index) {
  if (waiting_ == index && journal_.openRowIndex() != index) print(index);
}

void JournalPrinter::rowAboutToBeRemoved(std::size_t index) {
  if (waiting_ == index) waiting_.reset();
}

void JournalPrinter::cleared() { waiting_.reset(); }

void JournalPrinter::print(std::size_t index) {
  if (waiting_ == index) waiting_.reset();
  output_.printLine(formatJournalRow(journal_.row(index)));
}

}  // namespace console
