// The unattended mode on an installation whose run cannot go far: the same
// start-up and run as the window, ending with exit code 2 and the reason on
// standard error. The private MariaDB server holds the installation's database.
#include "console/unattended.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/started_window.h"
#include "sysutil/single_instance.h"

namespace {

// Calls console::runUnattended in-process on a fixture installation and checks how it ends when it
// cannot finish: exit code 2, with the reason as the last line of err. The base class supplies the
// installation and the title; the helper points the environment at that installation, and the two
// string streams collect what the tests then read. Text in out tells whether a run got under way.
// The help test needs no installation, so it calls the entry point directly.
class UnattendedStops : public testsupport::StartedWindow {
 protected:
  // Runs the mode on this test's installation, as the program would with these switches.
  int runUnattended(const std::vector<std::string>& switches = {}) {
    // The first element stands where the program name does, so switches begin at the second; extra
    // ones follow in the caller's order.
    std::vector<std::string> arguments = {"RADOvidadevoze", "/Automatico"};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    const char* previous = std::getenv("UPDATER_DOSDEVICES");
    // The value is copied because setenv may invalidate the text getenv returned; afterwards the
    // old pointer is only tested for null, to choose between restoring and unsetting.
    const std::string saved = previous ? previous : "";
    ::setenv("UPDATER_DOSDEVICES", installation.dosdevices().c_str(), 1);
    const int code = console::runUnattended(arguments, {out, err}, title);
    if (previous) {
      ::setenv("UPDATER_DOSDEVICES", saved.c_str(), 1);
    } else {
      ::unsetenv("UPDATER_DOSDEVICES");
    }
    return code;
  }

  // Drops one final line end, then takes what follows the last remaining one: "a\nb\n" gives "b".
  // With no line end left, rfind gives npos, and npos + 1 wraps to 0, so the whole text is
  // returned.
  std::string lastErrorLine() const {
    std::string text = err.str();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') + 1);
  }

  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(UnattendedStops, StartUpErrorEndsBeforeAnyRun) {
  std::filesystem::remove(installation.hostPath("C:\\VOZUzavevoz\\Quelix\\terminal.txt"));
  // The trailing blank belongs to the message, and lastErrorLine() is compared exactly, so
  // trimming it here would fail the test.
  const std::string message = "Arquivo de Configuração do Terminal não localizado, Verifique ";

  EXPECT_EQ(runUnattended(), 2);
  EXPECT_NE(err.str().find("*** Mensagem de erro ***\n" + message + "\n"), std::string::npos) << err.str();
  EXPECT_EQ(lastErrorLine(), "Atualização interrompida antes da finalização: " + message);
  EXPECT_TRUE(out.str().empty()) << "no run, no journal: " << out.str();
}

TEST_F(UnattendedStops, RunStoppedByAnEmptySettingExitsTwoWithTheSettingsMessage) {
  // The fixture's settings row has a release server but no portal address.
  const std::string message = "Host para Conexão com o Servidor ZOZ não parametrizado nas Configurações ";

  // The switch names the export file without an extension, while the check below looks for
  // andamento.txt.
  EXPECT_EQ(runUnattended({"/Exportar=" + (installation.root() / "andamento").string()}), 2);
  EXPECT_NE(out.str().find("Padaria São João - Terminal: Servidor - Cliente: 007 - Versão atual (BD): 000405"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(lastErrorLine(), "Atualização interrompida antes da finalização: " + message);
  EXPECT_EQ(out.str().find("Finalizada"), std::string::npos) << out.str();
  EXPECT_FALSE(std::filesystem::exists(installation.root() / "andamento.txt"))
      << "a run that wrote no journal row has nothing to export";
}

TEST_F(UnattendedStops, BackgroundSwitchIsIgnoredWithALineAndTheRunGoesAhead) {
  EXPECT_EQ(runUnattended({"/SegundoPlano"}), 2);
  const std::string text = out.str();
  // If out held no line end, find would give npos and substr the whole text, so the comparison
  // still works.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "/SegundoPlano ignorado: no modo /Automatico a atualização é feita agora, sem o pré-download em segundo "
            "plano.");
  EXPECT_NE(text.find("Terminal: Servidor"), std::string::npos) << "the run started as without the switch: " << text;
  EXPECT_EQ(text.find("Aviso: "), std::string::npos) << "no balloon: " << text;
  EXPECT_EQ(lastErrorLine(),
            "Atualização interrompida antes da finalização: Host para Conexão com o Servidor ZOZ não "
            "parametrizado nas Configurações ");
}

TEST_F(UnattendedStops, AnotherCopyRunningIsLeftAlone) {
  // Must stay in scope until the end of the test: it is the copy that the run, given the same
  // title, has to find.
  sysutil::SingleInstance first(title, false);
  ASSERT_FALSE(first.alreadyRunning());

  EXPECT_EQ(runUnattended(), 2);
  EXPECT_EQ(lastErrorLine(),
            "Atualização interrompida antes da finalização: o atualizador já está aberto nesta máquina");
  EXPECT_FALSE(first.takeActivationRequest()) << "the unattended mode never calls a window forward";
  EXPECT_TRUE(out.str().empty());
}

TEST(UnattendedHelp, HelpAndUnknownSwitches) {
  std::ostringstream out, err;
  // The process id keeps this title apart from that of another test process running at the same
  // time.
  const std::string title = "Atualizador de Sistemas (ajuda " + std::to_string(::getpid()) + ")";
  EXPECT_EQ(console::runUnattended({"/usr/bin/RADOvidadevoze", "/?"}, {out, err}, title), 0);
  EXPECT_NE(out.str().find("Uso: RADOvidadevoze /Automatico [/Sim] [/Exportar=<arquivo>]"), std::string::npos)
      << out.str();
  EXPECT_TRUE(err.str().empty());

  // Empties the usage text of the first call, so that the last check speaks for the second call
  // alone.
  out.str("");
  EXPECT_EQ(console::runUnattended({"RADOvidadevoze", "/Automatico", "/Nao"}, {out, err}, title), 2);
  EXPECT_EQ(err.str(), "opção desconhecida: /Nao\nRADOvidadevoze /? mostra as opções.\n");
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
