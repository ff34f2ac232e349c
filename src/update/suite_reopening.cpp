/*
 * Starts the suite's services and programs again, either singly for a caller or in one pass driven
 * by the record a cut-off run left. The pass reads that record, starts the services before the
 * programs, and drops the record only after the last start, so a pass that is itself interrupted
 * finds it again next time. It ends by queuing one journal row that sums up what was reopened.
 */
#include "update/suite_reopening.h"

#include <exception>
#include <vector>

#include "journal/journal_row.h"
#include "sysutil/detached_start.h"
#include "sysutil/processes.h"
#include "sysutil/services.h"
#include "update/closed_suite_record.h"
#include "update/closing_texts.h"
#include "update/suite_services.h"
#include "window/installation_paths.h"
#include "window/service_waits.h"

namespace update {
namespace {

constexpr const char* kDravon = "Dravon";
constexpr const char* kDravonProgram = "C:\\VOZUzavevoz\\Quelix\\Dravon.exe";
constexpr const char* kDravonUpdatedArgument = "/UpdateSucess";
constexpr const char* kDelivery = "VodivoRIvur";

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The separator goes in only once there is text: "A", "B" gives "A, B", and an empty list gives an
// empty string.
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

void startSuiteServices(const window::ServiceWaits& waits) {
  for (const char* service : kSuiteServices) {
    static_cast<void>(sysutil::IniciarServico(kLocalMachine, service, waits.settings()));
  }
}

void reopenSuiteProgram(const sysutil::Files& files, const std::string& NomePrograma,
                        const sysutil::ProcessMessages& processMessages) {
  // The installation folder wins; the delivery folder is tried only when the file is absent there
  // and the name contains kDelivery.
  const std::string installed = window::paths::kInstallFolder + NomePrograma;
  const std::string delivery = window::paths::kDeliveryFolder + NomePrograma;
  std::vector<std::string> program;
  try {
    if (files.fileExists(installed)) {
      // Matched by substring, this program starts from its fixed path and is the only one given an
      // argument.
      program = contains(NomePrograma, kDravon)
                    ? std::vector<std::string>{files.hostPathText(kDravonProgram), kDravonUpdatedArgument}
                    : std::vector<std::string>{files.hostPathText(installed)};
    } else if (contains(NomePrograma, kDelivery) && files.fileExists(delivery)) {
      program = {files.hostPathText(delivery)};
    }
  } catch (const std::exception&) {
    return;  // a name no path can be made of: nothing to start
  }
  // Still empty when neither folder held the file, so there is no command line to run.
  if (program.empty()) return;
  static_cast<void>(
      sysutil::runProcessingMessages([&program] { return sysutil::startDetached(program); }, processMessages));
}

void reopenWhatACutOffRunClosed(const ReopeningContext& context) {
  const ClosedSuite closed = readClosed(context.files);
  if (closed.empty()) {
    dropClosedRecord(context.files);  // an empty or unreadable record leaves nothing to open
    return;
  }
  if (closed.services) startSuiteServices(window::ServiceWaits(context.view, context.settings, context.input));
  for (const auto& program : closed.programs) {
    if (!sysutil::VerificaAppAberto(program)) reopenSuiteProgram(context.files, program, {});
  }
  dropClosedRecord(context.files);

  // The text is built from the record, not from the results of the starts: a program found already
  // running is listed too.
  std::string what;
  if (closed.services) what = closing_texts::kReopenedServices + joined({kSuiteServices.begin(), kSuiteServices.end()});
  if (!closed.programs.empty()) {
    what += (what.empty() ? "" : "; ") + std::string(closing_texts::kReopenedPrograms) + joined(closed.programs);
  }
  context.rowsForNextRun.push_back({std::string(journal::tipo::processo),
                                    closing_texts::kReopenedAction,
                                    what,
                                    std::string(journal::situacao::Sucesso),
                                    {}});
}

}  // namespace update
