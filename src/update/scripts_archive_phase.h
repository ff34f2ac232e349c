// The scripts archive of an update run in server mode: download the scripts archive
// "Scripts.7z" from the release server and extract it into the download folder.
// 7-Zip writes into a staging folder first: only an archive extracted whole
// puts its scripts where the database update looks for them.
#pragma once

#include <string>

#include "release/step_result.h"
#include "update/archiver.h"
#include "window/window_state.h"

namespace update {

class ScriptsArchivePhase {
 public:
  ScriptsArchivePhase(window::WindowState& state, Archiver& archiver) : state_(state), archiver_(archiver) {}

  // Stop after a cancel before the download or when the archive could not be
  // obtained; otherwise GoOn, with the phase's progress display reset for the
  // database update.
  release::StepResult run();

 private:
  bool applies() const;
  // The "download" row and its transfer; true when the archive is there to extract.
  [[nodiscard]] bool obtainArchive();
  [[nodiscard]] bool downloadArchive();
  std::string scriptsArchiveUrl() const;
  void removeArchive(std::chrono::milliseconds waitAfterDelete);
  release::StepResult stopWithoutArchive();
  // True when every script of the archive is in the download folder, whole.
  [[nodiscard]] bool extractArchive();
  [[nodiscard]] bool extractIntoStaging();
  [[nodiscard]] bool moveScriptsIn();
  void failExtraction(const std::string& entry);
  void resetForDatabaseUpdate();

  window::WindowState& state_;
  Archiver& archiver_;
};

}  // namespace update
