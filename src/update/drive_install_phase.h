// The package install from the removable drive the updater was started from:
// every catalogue record this installation needs and the drive carries is
// backed up as the install from the release server does it, deleted and
// copied from the drive in its place; failures go to the journal and the error
// list and never stop the phase.
#pragma once

#include <optional>
#include <string>

#include "release/drive_sources.h"
#include "release/release_trust.h"
#include "update/archiver.h"
#include "update/package_backup.h"
#include "update/package_replace.h"
#include "window/package_catalogue.h"
#include "window/package_phase_context.h"
#include "window/step_context.h"
#include "window/view.h"

namespace update {

class DriveInstallPhase {
 public:
  // What the drive carries is installed as `trust` takes the release's files;
  // a refused file is said in a box on `view` too.
  DriveInstallPhase(const window::PackagePhaseContext& phase, Archiver& archiver, window::View& view,
                    const release::ReleaseTrust& trust)
      : phase_(phase), backup_(step_, archiver), view_(view), trust_(trust) {}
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
  // With the maker's key: the first file of the staged copy that is not the
  // drive's signed file, as `where` and the reason; nothing when all are.
  std::optional<std::string> unsignedFileOfCopy(const std::string& UnidadeDrive, const std::string& fresh,
                                                std::string& where) const;
  void openCopyRow(const window::PackageRecord& package);
  [[nodiscard]] bool moveIn(const window::PackageRecord& package, PackageReplace& replace);
  void reportPutBack(const window::PackageRecord& package, const ReplacePlan& plan, const PutBack& putBack);
  void endPackage(const window::PackageRecord& package);

  bool sourcePresent(const window::PackageRecord& package, const std::string& UnidadeDrive) const;
  const std::string& drive() const { return phase_.program.drive; }

  window::PackagePhaseContext phase_;
  const window::StepContext& step_{phase_.step};
  PackageBackup backup_;
  window::View& view_;
  const release::ReleaseTrust& trust_;
  bool ContinuaUpdate = false;
  // Why the drive's copy was refused, and which file; empty when it was not.
  std::string refusal_;
  std::string refusedFile_;
};

}  // namespace update
