#include "journal/journal_export.h"

#include "sysutil/text_file.h"
#include "sysutil/text_helpers.h"

namespace journal {
namespace {

const std::string kAsteriskLine(59, '*');

}  // namespace

std::vector<std::string> journalExportLines(const Journal& journal, const ErrorList& errors,
                                            const sysutil::Clock& clock, std::string_view NomeTerminal) {
  const sysutil::LocalDateTime now = clock.localNow();
  std::vector<std::string> lines;
  lines.reserve(5 + 6 * journal.size() + errors.lines().size());
  lines.emplace_back("Histórico do Andamento da Atualização");
  lines.push_back("Data/Hora: " + now.dateText() + " " + now.timeText());
  lines.push_back("Terminal: " + std::string(NomeTerminal));
  lines.push_back(kAsteriskLine);
  lines.push_back(kAsteriskLine);
  for (const JournalRow& row : journal.rows()) {
    lines.push_back("Status: " + row.Situacao);
    lines.push_back("Inicio: " + row.HoraInicio);
    lines.push_back("Final: " + row.HoraTermino);
    lines.push_back("Ação Executada: " + row.AcaoExecutada);
    lines.push_back("Local Salvamento: " + row.LocalSalvamento);
    lines.push_back(kAsteriskLine);
  }
  lines.insert(lines.end(), errors.lines().begin(), errors.lines().end());
  return lines;
}

std::filesystem::path runLogPath(const std::filesystem::path& logsFolder, const sysutil::LocalDateTime& today) {
  return logsFolder / ("Atualizador_" + sysutil::DeixaSoNumero(today.dateText()) + ".txt");
}

std::filesystem::path writeRunLog(const std::filesystem::path& logsFolder, const ErrorList& errors,
                                  const sysutil::Clock& clock) {
  // A missing folder would lose exactly the record the operator needs after a
  // failed run, so it is made rather than relied upon.
  std::filesystem::create_directories(logsFolder);
  const std::filesystem::path file = runLogPath(logsFolder, clock.localNow());
  sysutil::writeTextLines(file, errors.lines());
  return file;
}

}  // namespace journal
