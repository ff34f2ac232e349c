#include "journal/journal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "sysutil/codepage.h"

namespace {

using journal::Journal;
using journal::JournalObserver;
using journal::JournalRow;
using sysutil::LocalDateTime;
using sysutil::VirtualClock;
using namespace std::chrono_literals;

// A clock whose seconds move on each time it is read, so a row that reads the
// time twice for what must be one moment shows it.
class TickingClock final : public sysutil::Clock {
 public:
  LocalDateTime localNow() const override {
    LocalDateTime now{2026, 12, 15, 9, 0, 0};
    now.second = reads_++;
    return now;
  }
  std::chrono::steady_clock::time_point monotonicNow() const override { return {}; }
  void sleepFor(std::chrono::milliseconds) override {}

 private:
  mutable int reads_ = 0;
};

// Writes down what the journal tells, with the row count seen at that moment.
class RecordingObserver final : public JournalObserver {
 public:
  explicit RecordingObserver(const Journal& journal) : journal_(journal) {}

  void rowAboutToBeAppended(std::size_t i) override { record("aboutToAppend", i); }
  void rowAppended(std::size_t i) override { record("appended", i); }
  void rowChanged(std::size_t i) override { record("changed", i); }
  void rowAboutToBeRemoved(std::size_t i) override { record("aboutToRemove", i); }
  void rowRemoved(std::size_t i) override { record("removed", i); }
  void aboutToBeCleared() override { record("aboutToClear", 0); }
  void cleared() override { record("cleared", 0); }
  void currentRowChanged(std::optional<std::size_t> i) override {
    events.push_back("current " + (i ? std::to_string(*i) : std::string("none")));
  }

  std::vector<std::string> events;

 private:
  void record(const char* what, std::size_t index) {
    // An observer may read the current row whenever it is told anything.
    if (journal_.currentIndex() && *journal_.currentIndex() >= journal_.size()) {
      events.push_back("current row past the end");
    }
    events.push_back(std::string(what) + " " + std::to_string(index) + " size " + std::to_string(journal_.size()));
  }
  const Journal& journal_;
};

TEST(Journal, OpenAndCloseTakeTheirTimesFromTheClock) {
  VirtualClock clock(LocalDateTime{2026, 12, 15, 10, 0, 0});
  Journal journal(clock);
  const std::size_t index = journal.open(journal::tipo::download, "Baixando (http://x/Quelix.7z)",
                                         "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Quelix.7z");
  clock.advance(65s);
  journal.close(journal::situacao::Sucesso);

  const JournalRow& row = journal.row(index);
  EXPECT_EQ(row.HoraInicio, "10:00:00");
  EXPECT_EQ(row.HoraTermino, "10:01:05");
  EXPECT_EQ(row.Tipo, "download");
  EXPECT_EQ(row.AcaoExecutada, "Baixando (http://x/Quelix.7z)");
  EXPECT_EQ(row.LocalSalvamento, "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Quelix.7z");
  EXPECT_EQ(row.Situacao, "Sucesso");
  EXPECT_FALSE(journal.openRowIndex());
}

TEST(Journal, AnInstantRowHasOneMomentForBothTimes) {
  TickingClock clock;
  Journal journal(clock);
  journal.addInstant(journal::tipo::processo, "** ATUALIZANDO: Quelix.exe **", "** INICIANDO **",
                     journal::situacao::Sucesso);
  const JournalRow& row = journal.row(0);
  EXPECT_EQ(row.HoraInicio, row.HoraTermino);
  EXPECT_EQ(row.Situacao, "Sucesso");
  EXPECT_FALSE(journal.openRowIndex());
}

TEST(Journal, ARowLeftOpenIsStoredUnchangedWhenTheNextOpens) {
  VirtualClock clock;
  Journal journal(clock);
  journal.open(journal::tipo::script, "Compilando scripts: (000351)", "Atualizando Banco de Dados");
  clock.advance(2s);
  journal.open(journal::tipo::download, "Baixando", "C:\\x");

  // The first row stays without status and end time, and is no longer the open one.
  EXPECT_EQ(journal.row(0).Situacao, "");
  EXPECT_EQ(journal.row(0).HoraTermino, "");
  EXPECT_EQ(journal.openRowIndex(), 1u);

  // Discarding drops only the row that is open now.
  journal.discardOpenRow();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal.row(0).AcaoExecutada, "Compilando scripts: (000351)");
  EXPECT_EQ(journal.currentIndex(), 0u) << "back on the last stored row";
  EXPECT_FALSE(journal.openRowIndex());
  EXPECT_THROW(journal.close(journal::situacao::Falha), std::logic_error) << "the stored row cannot be closed";
}

TEST(Journal, DiscardLeavesClosedAndInstantRowsAlone) {
  VirtualClock clock;
  Journal journal(clock);
  journal.open(journal::tipo::lixeira, "Excluindo", "(Del) C:\\a");
  journal.close(journal::situacao::Sucesso);
  journal.discardOpenRow();
  journal.open(journal::tipo::rar, "Compactando", "(Zip) C:\\b");
  journal.addInstant(journal::tipo::atencao, "Compactando", "Erro: disco cheio", journal::situacao::Falha);
  journal.discardOpenRow();

  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal.row(0).Situacao, "Sucesso");
  EXPECT_EQ(journal.row(1).Situacao, "") << "the row open when the instant row came was stored as it stood";
  EXPECT_EQ(journal.row(2).LocalSalvamento, "Erro: disco cheio");
}

TEST(Journal, TheOpenRowCanBeEditedAndStoredWithoutAnEndTime) {
  VirtualClock clock(LocalDateTime{2026, 12, 15, 18, 30, 0});
  Journal journal(clock);
  journal.open(journal::tipo::processo, "Atualização Finalizada", "");
  journal.setLocalSalvamento("Finalizada (COM ERROS)");
  journal.close(journal::situacao::Falha);
  EXPECT_EQ(journal.row(0).LocalSalvamento, "Finalizada (COM ERROS)");
  EXPECT_EQ(journal.row(0).HoraTermino, "18:30:00");

  journal.open(journal::tipo::script, "Compilando scripts: (Triggers E Procedures.sql)", "Atualizando Banco de Dados");
  journal.setSituacao(journal::situacao::Sucesso);
  journal.post();
  EXPECT_EQ(journal.row(1).Situacao, "Sucesso");
  EXPECT_EQ(journal.row(1).HoraTermino, "");
  journal.discardOpenRow();
  EXPECT_EQ(journal.size(), 2u) << "a posted row is no longer open";
}

TEST(Journal, EditingWithoutAnOpenRowIsRefused) {
  VirtualClock clock;
  Journal journal(clock);
  EXPECT_THROW(journal.close(journal::situacao::Sucesso), std::logic_error);
  EXPECT_THROW(journal.setLocalSalvamento("x"), std::logic_error);
  EXPECT_THROW(journal.post(), std::logic_error);
  EXPECT_TRUE(journal.empty());
}

TEST(Journal, LongTextsAreCutToTheFieldWidthInCharacters) {
  VirtualClock clock;
  Journal journal(clock);
  const std::string accented150 = [] {
    std::string text;
    for (int i = 0; i < 150; ++i) text += "ã";
    return text;
  }();
  const std::string asciiThenAccent = std::string(149, 'a') + "éé";  // byte cut at 150 would split the first é

  journal.open(std::string("lixeira") + "ç" + "1234567890", accented150 + "ção", asciiThenAccent);
  journal.setSituacao("Sucessoéééééééééééééééé");
  const JournalRow& row = journal.row(0);

  struct Case {
    const char* field;
    std::string value;
    std::string expected;
  };
  const Case cases[] = {
      {"AcaoExecutada", row.AcaoExecutada, accented150},
      {"LocalSalvamento", row.LocalSalvamento, std::string(149, 'a') + "é"},
      {"Tipo", row.Tipo, "lixeiraç1234567"},
      {"Situacao", row.Situacao, "Sucessoééééééééééééé"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value, c.expected) << c.field;
    EXPECT_TRUE(sysutil::isValidUtf8(c.value)) << c.field;
  }

  journal.setAcaoExecutada(std::string(200, 'x'));
  EXPECT_EQ(journal.row(0).AcaoExecutada, std::string(150, 'x'));
  journal.post();
  journal.addInstant("processo", "", accented150 + "x", "Falha");
  EXPECT_EQ(journal.row(1).LocalSalvamento, accented150);
}

TEST(Journal, ObserversAreToldWhichRowWasAppendedChangedOrRemoved) {
  VirtualClock clock;
  Journal journal(clock);
  RecordingObserver observer(journal);
  journal.addObserver(observer);

  journal.open("fechando", "Fechando aplicações e serviços abertos", "Processamento ...");
  journal.close("Sucesso");
  journal.addInstant("processo", "** ATUALIZANDO: Quelix.exe **", "** INICIANDO **", "Sucesso");
  journal.open("download", "Baixando", "C:\\x");
  journal.setLocalSalvamento("C:\\y");
  journal.discardOpenRow();
  journal.setCurrentIndex(0);
  journal.moveToLast();
  journal.clear();

  const std::vector<std::string> expected = {
      "aboutToAppend 0 size 0",
      "appended 0 size 1",
      "current 0",
      "changed 0 size 1",  // closed
      "aboutToAppend 1 size 1",
      "appended 1 size 2",
      "current 1",  // instant row
      "aboutToAppend 2 size 2",
      "appended 2 size 3",
      "current 2",         // opened
      "changed 2 size 3",  // new location
      "aboutToRemove 2 size 3",
      "removed 2 size 2",
      "current 1",  // discarded
      "current 0",  // selected
      "current 1",  // last row
      "aboutToClear 0 size 2",
      "cleared 0 size 0",
      "current none",
  };
  EXPECT_EQ(observer.events, expected);
  EXPECT_FALSE(journal.currentIndex());

  journal.removeObserver(observer);
  journal.open("rar", "a", "b");
  EXPECT_EQ(observer.events.size(), expected.size()) << "a removed observer hears nothing more";
}

TEST(Journal, TheCurrentRowFollowsOpeningAndCanBeChosen) {
  VirtualClock clock;
  Journal journal(clock);
  EXPECT_EQ(journal.currentRow(), nullptr);
  journal.addInstant("processo", "primeira", "", "Sucesso");
  journal.open("download", "segunda", "C:\\x");
  ASSERT_NE(journal.currentRow(), nullptr);
  EXPECT_EQ(journal.currentRow()->AcaoExecutada, "segunda");

  journal.setCurrentIndex(0);
  EXPECT_EQ(journal.currentRow()->AcaoExecutada, "primeira");
  EXPECT_THROW(journal.setCurrentIndex(2), std::out_of_range);
  EXPECT_EQ(journal.currentIndex(), 0u);
}

}  // namespace
