// Opening again what a run closed of the suite: the services started (one that
// is missing or already running changes nothing) and each program started from
// the installation folder, as the finishing phase does and as a start after a
// run that was cut off does.
#pragma once

#include <string>

#include "window/service_waits.h"
#include "window/window_state.h"

namespace update {

void startSuiteServices(const window::ServiceWaits& waits);
void startSuiteServices(window::WindowState& state);

// A program that cannot be started again is passed over in silence, as on Windows.
// Starting a program takes Windows a noticeable time: the window is served meanwhile.
void reopenSuiteProgram(const sysutil::Files& files, const std::string& NomePrograma,
                        const sysutil::ProcessMessages& processMessages);

// At start-up, by the copy that holds the installation: what a run that was cut
// off had closed (its record) is opened again (a program still running is left
// as it is), the record dropped, and a journal row left for the next run.
void reopenWhatACutOffRunClosed(window::WindowState& state);

}  // namespace update
