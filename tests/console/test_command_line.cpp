// The switches of the unattended mode.
#include "console/command_line.h"

#include <gtest/gtest.h>

namespace {

// wantsConsole takes the whole argument list with the program's name first, whereas
// parseConsoleOptions below is given the switches alone. Case does not matter in either.
TEST(UnattendedSwitches, AutomaticoOrHelpAskForTheConsole) {
  EXPECT_TRUE(console::wantsConsole({"RADOvidadevoze", "/Automatico"}));
  EXPECT_TRUE(console::wantsConsole({"RADOvidadevoze", "/automatico", "/Sim"}));
  EXPECT_TRUE(console::wantsConsole({"RADOvidadevoze", "/?"}));
  EXPECT_FALSE(console::wantsConsole({"RADOvidadevoze"}));
  EXPECT_FALSE(console::wantsConsole({"RADOvidadevoze", "/SegundoPlano"}));
  EXPECT_FALSE(console::wantsConsole({"RADOvidadevoze", "/Sim"})) << "answers alone do not leave the window";
}

TEST(UnattendedSwitches, AnswersAndExportAreReadAndUnknownSwitchesRefused) {
  auto options = console::parseConsoleOptions({"/Automatico"});
  EXPECT_FALSE(options.answerYes) << "the safe answer is the default";
  EXPECT_FALSE(options.exportFile);
  EXPECT_TRUE(options.problem.empty());

  // The export's path is what follows the equals sign; without the switch the optional stays
  // empty, as checked above.
  options = console::parseConsoleOptions({"/AUTOMATICO", "/sim", "/Exportar=/tmp/andamento.txt"});
  EXPECT_TRUE(options.answerYes);
  EXPECT_EQ(options.exportFile, "/tmp/andamento.txt");
  EXPECT_TRUE(options.problem.empty());

  options = console::parseConsoleOptions({"/Automatico", "/SegundoPlano"});
  EXPECT_TRUE(options.backgroundIgnored) << "the window's switch is said to be ignored, not refused";
  EXPECT_TRUE(options.problem.empty());
  options = console::parseConsoleOptions({"/Automatico", "/Segundo"});
  // Parsing reports an unknown switch through problem, quoting it as it was typed. An empty
  // problem means that the switches were accepted.
  EXPECT_EQ(options.problem, "opção desconhecida: /Segundo");
  options = console::parseConsoleOptions({"/Automatico", "/Exportar="});
  EXPECT_EQ(options.problem, "opção desconhecida: /Exportar=") << "an export without a file";

  options = console::parseConsoleOptions({"/?"});
  EXPECT_TRUE(options.help);
  const std::string help = console::helpText("RADOvidadevoze");
  // The help has to keep up with the parser: a switch dropped from the text fails here, and so
  // does a missing entry for 0, 1 or 2.
  for (const char* documented : {"/Automatico", "/Sim", "/Exportar=", "/?", "0 =", "1 =", "2 ="}) {
    EXPECT_NE(help.find(documented), std::string::npos) << documented;
  }
}

}  // namespace
