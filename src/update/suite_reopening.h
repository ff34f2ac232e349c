// Opening again what a run closed of the suite: the services started (one that
// is missing or already running changes nothing) and each program started from
// the installation folder, as the finishing phase does and as a start after a
// run that was cut off does.
#pragma once

#include <string>
#include <vector>

#include "sysutil/files.h"
#include "sysutil/message_pump.h"
#include "window/deferred_row.h"
#include "window/installation_settings.h"
#include "window/service_waits.h"
#include "window/view.h"

namespace update {

void startSuiteServices(const window::ServiceWaits& waits);

// A program that cannot be started again is passed over in silence, as on Windows.
// Starting a program takes Windows a noticeable time: the window is served meanwhile.
void reopenSuiteProgram(const sysutil::Files& files, const std::string& NomePrograma,
                        const sysutil::ProcessMessages& processMessages);

// What the reopening at start-up touches: the file operations (the record and
// the programs' files), the service waits (the screen, the installation's
// service settings, the held input) and the rows left for the next run.
struct ReopeningContext {
  const sysutil::Files& files;
  window::View& view;
  const window::InstallationSettings& settings;
  window::HeldInput input;
  std::vector<window::DeferredRow>& rowsForNextRun;
};

// At start-up, by the copy that holds the installation: what a run that was cut
// off had closed (its record) is opened again (a program still running is left
// as it is), the record dropped, and a journal row left for the next run.
void reopenWhatACutOffRunClosed(const ReopeningContext& context);

}  // namespace update
