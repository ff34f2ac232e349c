/*
 * Builds the context of each phase by picking members of the one `WindowState` and adding what the
 * window and release helpers derive from it. Nothing is checked or started here. The braces fill
 * each context by position, so a change to a context's members must be matched in its builder.
 */
#include "update/phase_contexts.h"

#include "release/download_file.h"
#include "window/package_phase_context.h"
#include "window/run_window.h"
#include "window/service_waits.h"
#include "window/step_context.h"
#include "window/transfer_passes.h"

namespace update {

RunPreconditionsContext runPreconditionsContext(window::WindowState& state) {
  return {window::runWindow(state), state.program,  state.ConexaoLocal,
          state.LConfiguracoes,     state.settings, release::downloadContext(state)};
}

RunStartContext runStartContext(window::WindowState& state) {
  // The callback captures `state` by reference, so the context must not be used once that window
  // state is gone.
  return {window::runWindow(state), state.cdsArquivosAtualizar, state.rowsForNextRun,
          [&state] { state.requestTerminate(); }};
}

ClosingContext closingContext(window::WindowState& state) {
  return {window::runWindow(state), state.cdsProgramasReAbrir, state.closingPhaseStarted, window::heldInput(state),
          state.settings};
}

PackageFetchContext packageFetchContext(window::WindowState& state) {
  return {window::packagePhaseContext(state), state.view,          state.IdHTTP1, state.settings,
          window::transferPasses(state),      state.LConfiguracoes};
}

// The inner braces make the `VerificationContext`. `LConfiguracoes` is held by reference, so a
// settings row loaded after this call is still seen.
ReleaseTrustContext releaseTrustContext(window::WindowState& state) {
  return {window::runWindow(state), {state.files, state.IdHTTP1, state.settings, state.program}, state.LConfiguracoes};
}

// Both halves come from the builders for the separate phases, so a change to either reaches the
// combined fetch too.
FetchContext fetchContext(window::WindowState& state) {
  return {scriptsArchiveContext(state), packageFetchContext(state)};
}

DatabaseUpdateContext databaseUpdateContext(window::WindowState& state) {
  return {window::runWindow(state), state.ConexaoLocal, state.ConexaoExterna, state.program};
}

ScriptsArchiveContext scriptsArchiveContext(window::WindowState& state) {
  return {window::runWindow(state), release::downloadContext(state)};
}

// As in `runStartContext`, the last item is a callback tied to the lifetime of `state`.
FinishingContext finishingContext(window::WindowState& state) {
  return {window::runWindow(state), state.ConexaoLocal,
          state.LConfiguracoes,     state.settings,
          window::heldInput(state), state.cdsProgramasReAbrir,
          state.runOutcome,         [&state] { state.requestTerminate(); }};
}

// Has no `RunWindow`: files and view are handed over directly.
ReopeningContext reopeningContext(window::WindowState& state) {
  return {state.files, state.view, state.settings, window::heldInput(state), state.rowsForNextRun};
}

BackgroundDownloadContext backgroundDownloadContext(window::WindowState& state) {
  return {window::runWindow(state),
          state.ConexaoLocal,
          state.LConfiguracoes,
          state.ConexaoExterna,
          state.settings,
          state.cdsArquivosAtualizar,
          state.program,
          release::downloadContext(state),
          window::transferPasses(state)};
}

}  // namespace update
