// The status line and progress bar on a console: plain lines for a log, one
// live line on a terminal, with the journal's lines printed above it.
#include "console/progress_display.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sysutil/codepage.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PlainProgress : public ::testing::Test {
 protected:
  window::Controls controls;
  std::ostringstream out;
  console::ConsoleOutput output{out, false};
  console::ProgressDisplay display{controls, output};
};

TEST_F(PlainProgress, StatusLineIsPrintedWhenItChangesOnly) {
  display.refresh();
  EXPECT_TRUE(out.str().empty()) << "the window's first caption is not news";
  controls.LbGeral.caption = "Aguardando confirmação";
  display.refresh();
  display.refresh();
  controls.LbGeral.caption = "Iniciando Atualização";
  display.refresh();
  EXPECT_EQ(linesOf(out.str()), (std::vector<std::string>{"  > Aguardando confirmação", "  > Iniciando Atualização"}));
  EXPECT_EQ(out.str().find('\r'), std::string::npos) << "no terminal controls in plain output";
}

TEST_F(PlainProgress, TransferBarGivesOneLineATenthWithTheTransferPercentage) {
  // The transfer's start: a new maximum, the percentage label reset.
  controls.BarraAtual.maximum = 1000;
  controls.BarraAtual.position = 0;
  controls.LbSize.caption = "0 %";
  display.refresh();
  for (std::int64_t received = 50; received <= 1000; received += 50) {
    controls.BarraAtual.position = received;
    controls.LbSize.caption = std::to_string(received / 10) + " %";
    display.refresh();
  }
  const auto lines = linesOf(out.str());
  ASSERT_EQ(lines.size(), 10u) << out.str();
  EXPECT_EQ(lines[0], "    [##------------------] 100/1000 10 %");
  EXPECT_EQ(lines[9], "    [####################] 1000/1000 100 %");
}

TEST_F(PlainProgress, ScriptBarDoesNotShowTheLastTransfersPercentage) {
  controls.BarraAtual.maximum = 2000;
  controls.BarraAtual.position = 2000;
  controls.LbSize.caption = "100 %";
  display.refresh();
  out.str("");

  // A script of four statements: the bar counts them, the label keeps the transfer's figure.
  controls.BarraAtual.maximum = 4;
  controls.BarraAtual.position = 0;
  display.refresh();
  controls.BarraAtual.position = 2;
  display.refresh();
  EXPECT_EQ(linesOf(out.str()), std::vector<std::string>{"    [##########----------] 2/4"});

  // The next transfer owns the label again once it changes it.
  out.str("");
  controls.BarraAtual.maximum = 300;
  controls.BarraAtual.position = 0;
  controls.LbSize.caption = "0 %";
  display.refresh();
  controls.BarraAtual.position = 300;
  controls.LbSize.caption = "100 %";
  display.refresh();
  EXPECT_EQ(linesOf(out.str()), std::vector<std::string>{"    [####################] 300/300 100 %"});
}

TEST_F(PlainProgress, BarThatStartsAgainIsFollowedAgain) {
  controls.BarraAtual.maximum = 10;
  controls.BarraAtual.position = 10;
  display.refresh();
  controls.BarraAtual.position = 0;  // a second pass of the same transfer
  display.refresh();
  controls.BarraAtual.position = 5;
  display.refresh();
  EXPECT_EQ(linesOf(out.str()).size(), 2u) << out.str();
}

// The end of a run fills the bar and then shows its message box before the
// window settles the label: the last line must still read as its bar does.
TEST(ProgressAtTheEnd, TheLastLineAgreesWithItsBarWhateverTheLabelStillSays) {
  struct Case {
    const char* what;
    std::int64_t maximum, reached;  // the last transfer's length and where it broke off
    const char* labelThere;         // the label as the transfer left it
  };
  const Case cases[] = {
      {"broken off at two thirds", 6, 4, "66 %"},
      {"broken off before the first byte", 2158, 0, "0 %"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool terminal : {false, true}) {
      window::Controls controls;
      controls.LbSize.caption = "100 %";  // the transfer before
      std::ostringstream out;
      console::ConsoleOutput output(out, terminal, 200);
      console::ProgressDisplay display(controls, output);
      // The transfer announces its length, then its label follows the bytes received.
      controls.BarraAtual.maximum = c.maximum;
      controls.BarraAtual.position = 0;
      display.refresh();
      controls.BarraAtual.position = c.reached;
      controls.LbSize.caption = c.labelThere;
      display.refresh();

      controls.BarraAtual.position = controls.BarraAtual.maximum;  // "Atualização Finalizada"
      display.refresh();

      const std::string full = std::to_string(c.maximum) + "/" + std::to_string(c.maximum);
      const std::string text = out.str();
      const auto last = text.rfind("[####################] ");
      ASSERT_NE(last, std::string::npos) << text;
      EXPECT_EQ(text.substr(last + 23, full.size() + 6), full + " 100 %") << (terminal ? "terminal" : "plain");
    }
  }
}

TEST(TerminalProgress, LiveLineIsRedrawnInPlaceAndJournalLinesGoAboveIt) {
  window::Controls controls;
  std::ostringstream out;
  console::ConsoleOutput output(out, true, 70);
  console::ProgressDisplay display(controls, output);

  controls.LbGeral.caption = "Baixando Quelix.7z do servidor...";
  controls.BarraAtual.maximum = 100;
  controls.BarraAtual.position = 50;
  display.refresh();
  EXPECT_EQ(out.str(), "\r\x1b[K[##########----------] 50/100  Baixando Quelix.7z do servidor...");

  out.str("");
  display.refresh();
  EXPECT_EQ(out.str(), "") << "nothing changed, nothing drawn";

  output.printLine("10:00:00 10:00:01 download Sucesso  Baixando");
  EXPECT_EQ(out.str(),
            "\r\x1b[K10:00:00 10:00:01 download Sucesso  Baixando\n"
            "[##########----------] 50/100  Baixando Quelix.7z do servidor...");

  out.str("");
  controls.LbGeral.caption = "Compactando e salvando versão atual: C:\\VOZUzavevoz\\Quelix\\Quelix.exe";
  display.refresh();
  const std::string drawn = out.str().substr(std::string("\r\x1b[K").size());
  EXPECT_EQ(sysutil::utf8Length(drawn), 69u) << "cut to the terminal's width, one column spare: " << drawn;

  out.str("");
  output.dropLiveLine();
  output.printLine("Atualização Finalizada");
  EXPECT_EQ(out.str(), "\r\x1b[KAtualização Finalizada\n");
}

}  // namespace
