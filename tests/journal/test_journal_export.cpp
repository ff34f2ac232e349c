#include "journal/journal_export.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "support/read_file.h"
#include "support/scratch_folder.h"
#include "sysutil/text_file.h"

namespace {

namespace fs = std::filesystem;
using journal::ErrorList;
using journal::Journal;
using sysutil::LocalDateTime;
using sysutil::VirtualClock;
using namespace std::chrono_literals;
using testsupport::readFile;
using testsupport::ScratchFolder;

const std::string kAsterisks(59, '*');
const std::string kHyphens(41, '-');

// Three rows, the last one still open, written on 15/12/2026 from 10:00:00 on.
void fillThreeRows(Journal& journal, VirtualClock& clock) {
  journal.addInstant("processo", "** ATUALIZANDO: Quelix.exe **", "** INICIANDO **", "Sucesso");
  journal.open("download", "Baixando (http://127.0.0.1/Quelix.7z)", "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Quelix.7z");
  clock.advance(42s);
  journal.close("Falha");
  journal.open("lixeira", "Excluindo versão anterior", "(Del) C:\\VOZUzavevoz\\Quelix\\Quelix.exe");
  clock.advance(1min);
}

// The export of fillThreeRows, as the bytes on disk (Windows-1252, CR LF).
const std::string kThreeRowsExport =
    "Hist\xF3rico do Andamento da Atualiza\xE7\xE3o\r\n"
    "Data/Hora: 15/12/2026 10:01:42\r\n"
    "Terminal: Caixa 02\r\n" +
    kAsterisks + "\r\n" + kAsterisks + "\r\n" +
    "Status: Sucesso\r\n"
    "Inicio: 10:00:00\r\n"
    "Final: 10:00:00\r\n"
    "A\xE7\xE3o Executada: ** ATUALIZANDO: Quelix.exe **\r\n"
    "Local Salvamento: ** INICIANDO **\r\n" +
    kAsterisks + "\r\n" +
    "Status: Falha\r\n"
    "Inicio: 10:00:00\r\n"
    "Final: 10:00:42\r\n"
    "A\xE7\xE3o Executada: Baixando (http://127.0.0.1/Quelix.7z)\r\n"
    "Local Salvamento: C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Quelix.7z\r\n" +
    kAsterisks + "\r\n" +
    "Status: \r\n"
    "Inicio: 10:00:42\r\n"
    "Final: \r\n"
    "A\xE7\xE3o Executada: Excluindo vers\xE3o anterior\r\n"
    "Local Salvamento: (Del) C:\\VOZUzavevoz\\Quelix\\Quelix.exe\r\n" +
    kAsterisks + "\r\n";

TEST(JournalExport, WritesHeaderRowsAndErrorListByteForByte) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> entries;
    std::string tail;
  };
  const Case cases[] = {
      {"without errors", {}, ""},
      {"with errors",
       {{"Erro ao Baixar o Arquivo: Quelix.7z", "Connection Closed Gracefully."}, {"Pre\xC3\xA7o 5 \xE2\x82\xAC"}},
       kHyphens + "\r\nErro ao Baixar o Arquivo: Quelix.7z\r\nConnection Closed Gracefully.\r\n" + kHyphens +
           "\r\nPre\xE7o 5 \x80\r\n"},
      // Characters the code page cannot hold become its replacement character.
      {"with an unmappable character", {{"Arquivo \xE2\x86\x92 \xE6\x97\xA5.7z"}}, kHyphens + "\r\nArquivo ? ?.7z\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder{"journal-export"};
    VirtualClock clock(LocalDateTime{2026, 12, 15, 10, 0, 0});
    Journal journal(clock);
    fillThreeRows(journal, clock);
    ErrorList errors;
    for (const auto& entry : c.entries) {
      if (entry.size() == 1)
        errors.addEntry(entry[0]);
      else
        errors.addEntry(entry[0], entry[1]);
    }

    const std::vector<std::string> lines = journal::journalExportLines(journal, errors, clock, "Caixa 02");
    EXPECT_EQ(lines.size(), 5 + 3 * 6 + errors.lines().size());
    const fs::path file = folder.path() / "andamento.txt";
    sysutil::writeTextLines(file, lines);
    EXPECT_EQ(readFile(file), kThreeRowsExport + c.tail);
  }
}

TEST(JournalExport, FieldsAreWrittenWithoutTrimming) {
  VirtualClock clock(LocalDateTime{2026, 1, 2, 3, 4, 5});
  Journal journal(clock);
  journal.addInstant("atencao", "  Compactando  ", "Erro: ", "Falha");
  const std::vector<std::string> lines = journal::journalExportLines(journal, ErrorList{}, clock, " Servidor ");
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[1], "Data/Hora: 02/01/2026 03:04:05");
  EXPECT_EQ(lines[2], "Terminal:  Servidor ");
  EXPECT_EQ(lines[8], "Ação Executada:   Compactando  ");
  EXPECT_EQ(lines[9], "Local Salvamento: Erro: ");
}

TEST(RunLog, IsNamedAfterTheDigitsOfTheShortDate) {
  const fs::path logs = "/inst/logs";
  EXPECT_EQ(journal::runLogPath(logs, LocalDateTime{2026, 12, 15, 23, 59, 59}), logs / "Atualizador_15122026.txt");
  EXPECT_EQ(journal::runLogPath(logs, LocalDateTime{2027, 3, 5, 0, 0, 0}), logs / "Atualizador_05032027.txt");
}

TEST(RunLog, HoldsTheErrorListAloneAndCreatesTheFolder) {
  ScratchFolder folder{"journal-export"};
  const fs::path logs = folder.path() / "Quelix" / "logs";
  VirtualClock clock(LocalDateTime{2026, 12, 15, 18, 0, 0});
  ErrorList errors;
  errors.addEntry("Erro ao Descompactar: C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Quelix.7z");

  const fs::path written = journal::writeRunLog(logs, errors, clock);
  EXPECT_EQ(written, logs / "Atualizador_15122026.txt");
  EXPECT_EQ(readFile(written),
            kHyphens + "\r\nErro ao Descompactar: C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Quelix.7z\r\n");
}

TEST(RunLog, ASecondRunTheSameDayReplacesTheLogAndANewDayStartsAnother) {
  ScratchFolder folder{"journal-export"};
  const fs::path logs = folder.path() / "logs";
  VirtualClock clock(LocalDateTime{2026, 12, 15, 9, 0, 0});
  ErrorList first;
  first.addEntry("Erro ao Baixar o Arquivo: Quelix.7z", "HTTP/1.1 404 Not Found");
  first.addEntry("Erro ao Baixar o Arquivo: Dravon.7z", "HTTP/1.1 404 Not Found");
  journal::writeRunLog(logs, first, clock);

  clock.advance(5h);
  ErrorList second;
  second.addEntry("Sess\xC3\xA3o encerrada");
  const fs::path sameDay = journal::writeRunLog(logs, second, clock);
  EXPECT_EQ(readFile(sameDay), kHyphens + "\r\nSess\xE3o encerrada\r\n") << "nothing of the first run is left";

  clock.advance(24h);
  const fs::path nextDay = journal::writeRunLog(logs, first, clock);
  EXPECT_EQ(nextDay.filename(), "Atualizador_16122026.txt");
  EXPECT_EQ(readFile(sameDay), kHyphens + "\r\nSess\xE3o encerrada\r\n");
  std::size_t logCount = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(logs)) ++logCount;
  EXPECT_EQ(logCount, 2u);
}

TEST(RunLog, AFolderThatCannotBeMadeIsReported) {
  ScratchFolder folder{"journal-export"};
  const fs::path blocker = folder.path() / "logs";
  std::ofstream(blocker) << "a file where the folder should be";
  VirtualClock clock;
  ErrorList errors;
  errors.addEntry("x");
  EXPECT_THROW(journal::writeRunLog(blocker / "sub", errors, clock), std::system_error);
}

}  // namespace
