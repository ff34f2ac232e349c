// What a run needs before it asks the release server anything: a drive run
// comes from a removable drive that carries the scripts, the four settings a
// run cannot do without are there, and the archiver's files are present
// (fetched when missing).
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "db/connection.h"
#include "release/download_file.h"
#include "release/release_trust.h"
#include "release/step_result.h"
#include "sysutil/drive_map.h"
#include "window/installation_settings.h"
#include "window/run_window.h"
#include "window/settings_row.h"

namespace update {

// What the checks touch: the run's window; the updater's own place (its drive
// tells a removable drive from the system disk); the local database and the
// settings row read from it; the installation's settings (the portal of an
// older settings table, the archiver that does the work); and the downloads of
// the archiver's files.
struct RunPreconditionsContext {
  window::RunWindow runWindow;
  const sysutil::ProgramLocation& program;
  db::Connection& ConexaoLocal;
  std::optional<window::SettingsRow>& LConfiguracoes;
  const window::InstallationSettings& settings;
  release::DownloadContext download;
};

class RunPreconditions {
 public:
  explicit RunPreconditions(RunPreconditionsContext context) : context_(std::move(context)) {}

  // Removable-drive mode only: the run must come from a removable drive that carries the scripts.
  release::StepResult checkRemovableDrive();
  // The four settings a run cannot do without.
  release::StepResult checkSettings();
  // "7zG.exe" and "7z.dll" fetched when missing, as the run's trust takes them.
  release::StepResult fetchArchiver(const release::ReleaseTrust& trust);

 private:
  release::StepResult fetchArchiverFile(const std::string& name, const std::string& target,
                                        const release::ReleaseTrust& trust);

  RunPreconditionsContext context_;
};

}  // namespace update
