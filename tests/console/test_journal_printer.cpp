// Journal rows on the console: each printed once, when it is stored for good.
#include "console/journal_printer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "journal/journal_row.h"

namespace {

namespace tipo = journal::tipo;
namespace situacao = journal::situacao;

// Every test starts with an empty journal at 10:00:00 on a virtual clock, and what the printer
// writes is caught in a string stream. Expected times are therefore exact: they move only when a
// test advances the clock.
class JournalPrinterTest : public ::testing::Test {
 protected:
  // Splits everything printed since the test began, not just what is new since the last call, so
  // line counts are cumulative.
  std::vector<std::string> printedLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The order of these members matters: each is built from ones above it, and the printer, which
  // refers to both the journal and the output, is destroyed first.
  sysutil::VirtualClock clock{{2026, 12, 15, 10, 0, 0}};
  journal::Journal journal{clock};
  std::ostringstream out;
  console::ConsoleOutput output{out, false};
  console::JournalPrinter printer{journal, output};
};

TEST_F(JournalPrinterTest, RowIsPrintedWhenClosedWithBothTimesAndItsStatus) {
  journal.open(tipo::download, "Baixando scripts de atualização", "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z");
  journal.setLocalSalvamento("C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z");
  EXPECT_TRUE(out.str().empty()) << "an open row is still being written";

  // Moves the clock between opening and closing, so the two time columns must differ: 10:00:00 and
  // 10:00:03.
  clock.advance(std::chrono::seconds(3));
  journal.close(situacao::Sucesso);
  EXPECT_EQ(printedLines(),
            std::vector<std::string>{"10:00:00 10:00:03 download Sucesso  Baixando scripts de "
                                     "atualização | C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z"});
}

TEST_F(JournalPrinterTest, RowsComeOutInTheOrderTheyAreStored) {
  journal.addInstant(tipo::processo, "** ATUALIZANDO: Quelix.exe **", "** INICIANDO **", situacao::Sucesso);
  journal.open(tipo::salvando, "Salvando arquivo", "(Save) x");
  journal.close(situacao::Falha);
  journal.addInstant(tipo::atencao, "Descompactando", "Erro: disco cheio", situacao::Falha);

  const auto lines = printedLines();
  ASSERT_EQ(lines.size(), 3u);
  // Type and status are each padded to eight characters plus a space: "Sucesso" is followed by two
  // spaces, "Falha" by four.
  EXPECT_EQ(lines[0], "10:00:00 10:00:00 processo Sucesso  ** ATUALIZANDO: Quelix.exe ** | ** INICIANDO **");
  EXPECT_EQ(lines[1], "10:00:00 10:00:00 salvando Falha    Salvando arquivo | (Save) x");
  EXPECT_EQ(lines[2], "10:00:00 10:00:00 atencao  Falha    Descompactando | Erro: disco cheio");
}

TEST_F(JournalPrinterTest, DiscardedRowIsNeverPrinted) {
  journal.open(tipo::rar, "Compactando", "(Zip) x");
  journal.discardOpenRow();
  journal.addInstant(tipo::atencao, "Compactando", "Erro: sem 7-Zip", situacao::Falha);
  const auto lines = printedLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Erro: sem 7-Zip"), std::string::npos);
}

TEST_F(JournalPrinterTest, PostedRowWithoutStatusIsPrintedOnceTheNextRowOpensOrOnFlush) {
  // A transfer that failed with an unexpected error leaves its row as it was.
  journal.open(tipo::download, "Baixando (http://127.0.0.1/a.7z)", "C:\\a.7z");
  // Posting stores the row without a closing time or status, and that alone does not make the
  // printer write it.
  journal.post();
  EXPECT_TRUE(out.str().empty());
  journal.open(tipo::processo, "** ATUALIZANDO: b.exe **", "** INICIANDO **");
  auto lines = printedLines();
  ASSERT_EQ(lines.size(), 1u);
  // The missing end time and status are left as eight blanks each, so the later columns stay
  // aligned.
  EXPECT_EQ(lines[0], "10:00:00          download          Baixando (http://127.0.0.1/a.7z) | C:\\a.7z");

  journal.post();
  // No further row opens after this one, so only the flush can bring it out.
  printer.flush();
  lines = printedLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("b.exe"), std::string::npos);
  printer.flush();
  EXPECT_EQ(printedLines().size(), 2u) << "a row is printed once";
}

TEST_F(JournalPrinterTest, ClearedJournalForgetsItsOpenRow) {
  journal.open(tipo::fechando, "Fechando", "Processamento ...");
  journal.clear();
  journal.addInstant(tipo::txt, "Novo", "", situacao::Sucesso);
  const auto lines = printedLines();
  ASSERT_EQ(lines.size(), 1u);
  // With an empty second text the " | " separator is left out as well.
  EXPECT_EQ(lines[0], "10:00:00 10:00:00 txt      Sucesso  Novo");
}

}  // namespace
