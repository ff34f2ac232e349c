// The one place where the phases of an update run, and the work of the same
// kind the window does outside a run, get their narrow pieces of the window.
#pragma once

#include "update/background_download.h"
#include "update/closing_phase.h"
#include "update/database_update_phase.h"
#include "update/fetch_phase.h"
#include "update/finishing_phase.h"
#include "update/package_fetch.h"
#include "update/release_trust_step.h"
#include "update/run_preconditions.h"
#include "update/run_start.h"
#include "update/scripts_archive_phase.h"
#include "update/suite_reopening.h"
#include "window/window_state.h"

namespace update {

RunPreconditionsContext runPreconditionsContext(window::WindowState& state);
RunStartContext runStartContext(window::WindowState& state);
ClosingContext closingContext(window::WindowState& state);
PackageFetchContext packageFetchContext(window::WindowState& state);
FetchContext fetchContext(window::WindowState& state);
ReleaseTrustContext releaseTrustContext(window::WindowState& state);
DatabaseUpdateContext databaseUpdateContext(window::WindowState& state);
ScriptsArchiveContext scriptsArchiveContext(window::WindowState& state);
FinishingContext finishingContext(window::WindowState& state);
ReopeningContext reopeningContext(window::WindowState& state);
BackgroundDownloadContext backgroundDownloadContext(window::WindowState& state);

}  // namespace update
