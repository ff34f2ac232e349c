// The steps that put an obtained package archive in place: store it, replace
// the old backup by a backup of the installed version, remove that version
// and extract the new one, drop the stored archive. Each step runs only when
// the one before it succeeded; an install that removed the installed version
// without putting the new one in its place restores it from the backup.
#pragma once

#include <functional>
#include <string>

#include "update/archiver.h"
#include "update/backup_restore.h"
#include "update/package_transfer.h"
#include "window/package_catalogue.h"
#include "window/window_state.h"

namespace update {

class PackageSteps {
 public:
  PackageSteps(window::WindowState& state, Archiver& archiver) : state_(state), archiver_(archiver), restore_(state) {}

  // Steps 9 to 13 for one package whose archive was `received` (when
  // `MesmoTamanho`) or already stored by the background pre-download (`preDownloaded`).
  // Returns `ContinuaUpdate`: true when the package is installed and its stored
  // archive is gone.
  bool install(const window::PackageRecord& package, PackageTransfer& received, bool MesmoTamanho,
               bool preDownloaded);

  // The pieces the install from the removable drive shares with this one, so
  // that both keep and restore their backups the same way.

  // Old backup, backup: drops the previous backup archive, then backs up the
  // installed version. True when the install may go on; `backupWritten` says
  // whether there is now a backup of what was installed.
  bool replaceBackup(const window::PackageRecord& package, bool& backupWritten);
  // Puts the installed version back from the backup this package just wrote.
  void restorePrevious(const window::PackageRecord& package);
  // Runs a step whose exception becomes an "atencao" row and an error entry.
  bool guarded(const std::function<bool()>& step);

 private:
  bool replaceStoredCopy(const window::PackageRecord& package, bool preDownloaded);
  bool storeArchive(const window::PackageRecord& package, PackageTransfer& received, bool MesmoTamanho);
  bool dropOldBackup(const window::PackageRecord& package);
  bool backUpInstalled(const window::PackageRecord& package, bool& backupWritten);
  bool installTarget(const window::PackageRecord& package, bool backupWritten);
  bool removeTarget(const window::PackageRecord& package);
  bool dropStoredArchive(const window::PackageRecord& package);

  // "Apagando...": deletes one file and judges by its absence after the wait.
  bool deleteFileStep(const std::string& status, const std::string& path, bool reportFailure);
  void fail(const std::string& entry);
  std::string withReason(const std::string& entry, const std::string& path) const;

  window::WindowState& state_;
  Archiver& archiver_;
  BackupRestore restore_;
};

}  // namespace update
