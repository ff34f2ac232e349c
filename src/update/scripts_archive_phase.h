// The scripts archive of an update run in server mode: download the scripts archive
// "Scripts.7z" from the release server and extract it into the download folder,
// both while the suite still runs. 7-Zip writes into a staging folder first:
// only an archive extracted whole puts its scripts where the database update
// looks for them.
#pragma once

#include <string>

#include "release/step_result.h"
#include "release/download_file.h"
#include "release/release_trust.h"
#include "update/archiver.h"
#include "window/run_window.h"

namespace update {

// What the scripts archive touches: the run's window, and the download of the
// archive from the address the settings row names.
struct ScriptsArchiveContext {
  window::RunWindow runWindow;
  release::DownloadContext download;
};

class ScriptsArchivePhase {
 public:
  // The archive is taken as `trust` takes the release's files.
  ScriptsArchivePhase(const ScriptsArchiveContext& context, Archiver& archiver, const release::ReleaseTrust& trust)
      : context_(context), archiver_(archiver), trust_(trust) {}
  // Holds references into its own members: never copied.
  ScriptsArchivePhase(const ScriptsArchivePhase&) = delete;
  ScriptsArchivePhase& operator=(const ScriptsArchivePhase&) = delete;

  // Before the suite is closed. Stop after a cancel before the download, or
  // when the archive could not be obtained or extracted whole; otherwise GoOn.
  release::StepResult fetchAndExtract();
  // Once the suite is closed: Stop after a cancel (when the phase applies);
  // otherwise GoOn, with the progress display reset for the database update.
  release::StepResult beforeDatabaseUpdate();

 private:
  bool applies() const;
  // The "download" row and its transfer; true when the archive is there to extract.
  [[nodiscard]] bool obtainArchive();
  [[nodiscard]] bool downloadArchive();
  std::string releaseServer() const;
  std::string scriptsArchiveUrl() const;
  void removeArchive(std::chrono::milliseconds waitAfterDelete);
  release::StepResult stopWithoutArchive();
  // True when every script of the archive is in the download folder, whole.
  [[nodiscard]] bool extractArchive();
  [[nodiscard]] bool extractIntoStaging();
  [[nodiscard]] bool moveScriptsIn();
  void failExtraction(const std::string& entry);
  void resetForDatabaseUpdate();

  ScriptsArchiveContext context_;
  const window::RunWindow& run_{context_.runWindow};
  const window::StepContext& step_{run_.step};
  Archiver& archiver_;
  const release::ReleaseTrust& trust_;
  // Why the archive fetched is not the one the maker signed; empty when it is, or when nothing came.
  std::string refusal_;
};

}  // namespace update
