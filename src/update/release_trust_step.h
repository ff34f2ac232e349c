// The run's trust in its release, told in the journal: verified against the
// maker's signed manifest, taken unverified (no key installed), or refused with
// its entry and box, the run stopping before anything is closed. A run from an
// installation drive has the drive's scripts checked here too, while nothing is
// closed yet.
#pragma once

#include <optional>
#include <string>

#include "release/release_trust.h"
#include "release/release_verification.h"
#include "window/run_window.h"
#include "window/settings_row.h"

namespace update {

struct ReleaseTrustContext {
  window::RunWindow runWindow;
  release::VerificationContext verification;
  const std::optional<window::SettingsRow>& LConfiguracoes;
};

// Nothing after a refusal (said already).
std::optional<release::ReleaseTrust> establishReleaseTrust(const ReleaseTrustContext& context);

// The portal's extra SQL for this client runs only when the manifest lists it:
// otherwise its entry and box say so and `ScriptsRodar` is emptied.
void refuseUnlistedPortalSql(const window::RunWindow& run, const release::ReleaseTrust& trust,
                             const std::string& ScriptRodar);

// A file that is not the one the maker signed: its error entry and its box.
void tellRefusedFile(const window::RunWindow& run, const std::string& where, const std::string& reason);

}  // namespace update
