#include "console/unattended.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "app/main_window.h"
#include "app/startup_texts.h"
#include "console/command_line.h"
#include "console/console_output.h"
#include "console/console_texts.h"
#include "console/console_view.h"
#include "console/journal_printer.h"
#include "console/stop_signals.h"
#include "journal/journal_export.h"
#include "sysutil/clock.h"
#include "sysutil/drive_map.h"
#include "sysutil/files.h"
#include "sysutil/text_helpers.h"
#include "window/application_title.h"
#include "window/installation_paths.h"

namespace console {
namespace {

using window::exitCodeOf;
using window::RunOutcome;

// The start-up fits the window to a screen; without one any size will do.
constexpr app::ScreenSize kNoScreen{1920, 1080};

std::string programName(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return "RADOvidadevoze";
  return sysutil::fileNamePart(arguments.front());
}

void printIdentity(ConsoleOutput& output, const window::Controls& c) {
  output.printLine(c.LbNomeEmpresa.caption + texts::kTerminalLabel + c.LbTerminal.caption + texts::kClientLabel +
                   c.LbCliente.caption + texts::kVersionLabel + c.LbVersaoAtual.caption);
}

void printResult(ConsoleOutput& output, const window::WindowState& state, RunOutcome outcome) {
  output.printLine(std::string(texts::kFinishedRow) + ": " +
                   (outcome == RunOutcome::Success ? texts::kFinishedWithSuccess : texts::kFinishedWithErrors) +
                   texts::kVersionLabel + state.controls.LbVersaoAtual.caption);
  if (outcome != RunOutcome::WithErrors) return;
  output.printLine(texts::kErrorListHeading);
  for (const std::string& line : state.mErros.lines()) output.printLine(line);
  const auto runLog = journal::runLogPath(state.files.hostPath(window::paths::kLogsFolder), state.clock.localNow());
  std::error_code ignored;
  if (std::filesystem::exists(runLog, ignored)) output.printLine(texts::kRunLogLabel + runLog.string());
}

}  // namespace

int runUnattended(const std::vector<std::string>& arguments, const ConsoleStreams& streams,
                  const std::string& applicationTitle) {
  std::ostream& out = streams.out;
  std::ostream& err = streams.err;
  const std::vector<std::string> switches(arguments.empty() ? arguments.begin() : arguments.begin() + 1,
                                          arguments.end());
  const ConsoleOptions options = parseConsoleOptions(switches);
  if (options.help) {
    out << helpText(programName(arguments));
    return 0;
  }
  if (!options.problem.empty()) {
    err << options.problem << "\n" << programName(arguments) << texts::kSeeHelp;
    return exitCodeOf(RunOutcome::Stopped);
  }

  sysutil::SystemClock clock;
  const sysutil::DriveMap drives = sysutil::DriveMap::fromEnvironment();
  window::Platform platform{clock, sysutil::Files(drives), drives.programLocation(sysutil::runningExecutable())};

  ConsoleOutput output(out, streams.terminal, streams.width);
  if (options.backgroundIgnored) output.printLine(texts::kBackgroundIgnored);
  ConsoleView view(output, err, clock, options.answerYes ? window::Answer::Yes : window::Answer::No);
  view.setSaveFile(options.exportFile);
  app::TF_AtualizadorBase window(view, std::move(platform), applicationTitle);
  window::WindowState& state = window.state();
  JournalPrinter printer(state.TbAndamento, output);
  view.showProgressOf(state.controls);
  view.connectTimer(state.timers.TimerDownload, [&window] { window.TimerDownloadTimer(); });
  view.connectStopRequest(takeStopSignal, [&window] { window.operatorStopRequest(); });

  // Asked here without calling the first copy forward: this mode never shows a window.
  if (window.fSys_AppIsRunning(false)) {
    err << texts::kStoppedBeforeEnd << texts::kAnotherCopyRunning << "\n";
    return exitCodeOf(RunOutcome::Stopped);
  }
  if (!window.singleCopyFailure().empty()) {
    err << texts::kStoppedBeforeEnd << app::texts::kSingleCopyCheckFailed << window.singleCopyFailure() << "\n";
    return exitCodeOf(RunOutcome::Stopped);
  }

  // Only the program's name: the switches of this mode are not the window's.
  window.FormCreate({arguments.empty() ? std::string() : arguments.front()}, kNoScreen);
  if (!state.terminateRequested()) {
    printIdentity(output, state.controls);
    window.BtnAtualizarClick();
    printer.flush();
  }
  output.dropLiveLine();

  const RunOutcome outcome = state.runOutcome;
  if (outcome == RunOutcome::Stopped) {
    const std::string reason = view.lastWord();
    err << texts::kStoppedBeforeEnd << (reason.empty() ? texts::kNoReason : reason) << "\n";
  } else {
    printResult(output, state, outcome);
  }
  if (options.exportFile && !state.TbAndamento.empty()) {
    const auto& saved = view.chosenSaveFile();
    if (window.BtnSalvarClick() && saved) output.printLine(texts::kExportLabel + *saved);
  }
  return exitCodeOf(outcome);
}

int runUnattended(int argc, char* argv[]) {
  installStopSignals();
  const std::vector<std::string> arguments(argv, argv + argc);
  return runUnattended(arguments, {std::cout, std::cerr, isTerminal(STDOUT_FILENO), terminalWidth(STDOUT_FILENO)},
                       window::kApplicationTitle);
}

}  // namespace console
