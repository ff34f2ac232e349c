// The backup of a package's installed version ("old backup, backup"): the new
// backup is written beside the previous one under a temporary name and takes
// its place only once 7-Zip has written it whole, so there is always one
// complete backup of what was installed. Shared by the installs from the
// release server and from the removable drive.
#pragma once

#include <string>

#include "update/archiver.h"
#include "window/package_catalogue.h"
#include "window/step_context.h"

namespace update {

class PackageBackup {
 public:
  PackageBackup(const window::StepContext& step, Archiver& archiver) : step_(step), archiver_(archiver) {}

  // True when the install may go on: nothing is installed yet (no row, the old
  // backup stays), or the installed version's backup now lies under the
  // backup's name. False after a failed step, with its row and error entry;
  // the previous backup is then untouched and nothing temporary is left.
  // `written` tells whether a backup of the installed version was made.
  [[nodiscard]] bool make(const window::PackageRecord& package, bool& written);

  // "...\BackupAtualizacao\{Arquivo}.novo": where the backup is written first.
  static std::string temporaryArchive(const window::PackageRecord& package);

 private:
  [[nodiscard]] bool writeTemporary(const window::PackageRecord& package);
  [[nodiscard]] bool replaceOldBackup(const window::PackageRecord& package);
  void dropTemporary(const window::PackageRecord& package);

  window::StepContext step_;
  Archiver& archiver_;
};

}  // namespace update
