// Phase 14 of an update run in server mode: download the scripts archive
// "Scripts.7z" from the release server and extract it into the download folder.
#pragma once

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
  // Steps 3 to 7: the "download" row; true when the archive is there to extract.
  bool obtainArchive();
  bool downloadArchive();
  void removeArchive(std::chrono::milliseconds waitAfterDelete);
  release::StepResult stopWithoutArchive();
  void extractArchive();
  void resetForDatabaseUpdate();

  window::WindowState& state_;
  Archiver& archiver_;
};

}  // namespace update
