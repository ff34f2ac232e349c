// The package install from the removable drive the updater was started from:
// every catalogue record this installation needs and the drive carries is
// backed up as the install from the release server does it, deleted and
// copied from the drive in its place; failures go to the journal and the error
// list and never stop the phase.
#pragma once

#include <optional>
#include <string>

#include "release/drive_sources.h"
#include "update/archiver.h"
#include "update/package_backup.h"
#include "update/package_replace.h"
#include "window/package_catalogue.h"
#include "window/package_phase_context.h"
#include "window/step_context.h"

namespace update {

class DriveInstallPhase {
 public:
  DriveInstallPhase(const window::PackagePhaseContext& phase, Archiver& archiver)
      : phase_(phase), backup_(step_, archiver) {}
  // Holds references into its own members: never copied.
  DriveInstallPhase(const DriveInstallPhase&) = delete;
  DriveInstallPhase& operator=(const DriveInstallPhase&) = delete;

  // Walks the whole catalogue once. Returns when the catalogue ends, stop request or not.
  void run();

 private:
  // `UnidadeDrive`: the file or folder the record is copied from, in the folder its rule names.
  std::string sourceOf(const window::PackageRecord& package, release::DriveSource folder) const;
  // `UnidadeDrive` of a record that is processed: it applies, was not unticked,
  // no stop was asked, and its source is on the drive.
  std::optional<std::string> selected(const window::PackageRecord& package);
  void installPackage(const window::PackageRecord& package, const std::string& UnidadeDrive);
  [[nodiscard]] bool replace(const window::PackageRecord& package, const std::string& UnidadeDrive);
  [[nodiscard]] bool setInstalledAside(const window::PackageRecord& package, PackageReplace& replace);
  [[nodiscard]] bool copyIntoStaging(const window::PackageRecord& package, const std::string& UnidadeDrive,
                                     const PackageReplace& replace);
  void openCopyRow(const window::PackageRecord& package);
  [[nodiscard]] bool moveIn(const window::PackageRecord& package, PackageReplace& replace);
  void reportPutBack(const window::PackageRecord& package, const ReplacePlan& plan, const PutBack& putBack);
  void endPackage(const window::PackageRecord& package);

  bool sourcePresent(const window::PackageRecord& package, const std::string& UnidadeDrive) const;
  const std::string& drive() const { return phase_.program.drive; }

  window::PackagePhaseContext phase_;
  const window::StepContext& step_{phase_.step};
  PackageBackup backup_;
  bool ContinuaUpdate = false;
};

}  // namespace update
