// Prints each row of the progress journal once it is stored for good: closed,
// posted and followed by another row, or added closed at once. Open rows wait,
// and a row dropped while open is never printed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "console/console_output.h"
#include "journal/journal.h"

namespace console {

// "10:00:01 10:00:03 download Sucesso  Baixando (...) | C:\...\Scripts.7z"
std::string formatJournalRow(const journal::JournalRow& row);

class JournalPrinter final : public journal::JournalObserver {
 public:
  // Observes `journal` from now until it goes away.
  JournalPrinter(journal::Journal& journal, ConsoleOutput& output);
  ~JournalPrinter() override;
  JournalPrinter(const JournalPrinter&) = delete;
  JournalPrinter& operator=(const JournalPrinter&) = delete;

  // Prints a row that was stored without being closed (posted) and is no longer open.
  void flush();

  void rowAppended(std::size_t index) override;
  void rowChanged(std::size_t index) override;
  void rowAboutToBeRemoved(std::size_t index) override;
  void cleared() override;

 private:
  void print(std::size_t index);

  journal::Journal& journal_;
  ConsoleOutput& output_;
  std::optional<std::size_t> waiting_;  // the open row, printed once it is stored
};

}  // namespace console
