// The two files that carry the journal and the error list to disk: the
// journal export the operator saves, and the run log of a run with errors.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "journal/error_list.h"
#include "journal/journal.h"
#include "sysutil/clock.h"

namespace journal {

inline constexpr std::string_view kNoJournalToExportMessage =
    "Não foi localizado Histórico do Andamento de uma Atualização Realizada";
inline constexpr std::string_view kExportDialogTitle = "Selecione onde deseja salvar o Log da Atualização";
inline constexpr std::string_view kExportDefaultExtension = ".txt";

// The export's lines: five header lines, six lines a row, then the error list
// (nothing of it when it has no line). The caller writes them with
// sysutil::writeTextLines once the operator has chosen the file.
std::vector<std::string> journalExportLines(const Journal& journal, const ErrorList& errors,
                                            const sysutil::Clock& clock, std::string_view NomeTerminal);

// "Atualizador_" + the digits of today's short date + ".txt" inside `logsFolder`.
std::filesystem::path runLogPath(const std::filesystem::path& logsFolder, const sysutil::LocalDateTime& today);

// Writes the error list, alone, to today's run log, replacing a log of the same
// day and creating the folder when it is missing. Returns the file written.
// Throws std::system_error / std::filesystem::filesystem_error when it cannot.
std::filesystem::path writeRunLog(const std::filesystem::path& logsFolder, const ErrorList& errors,
                                  const sysutil::Clock& clock);

}  // namespace journal
