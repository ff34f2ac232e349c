// The steps that put a stored package archive in place once the suite is
// closed: replace the old backup by a backup of the installed version, remove
// that version and extract the new one, drop the stored archive. Each step
// runs only when the one before it succeeded. The new version is extracted beside
// the installed one and swapped in by renames, so a failed or cut-off install
// leaves the installed version whole.
#pragma once

#include <functional>
#include <string>

#include "update/archiver.h"
#include "update/package_backup.h"
#include "update/package_replace.h"
#include "window/package_catalogue.h"
#include "window/step_context.h"

namespace update {

class PackageSteps {
 public:
  PackageSteps(const window::StepContext& step, Archiver& archiver)
      : step_(step), archiver_(archiver), backup_(step, archiver) {}

  // Back up, replace and tidy up for one package whose archive is stored.
  // Returns `ContinuaUpdate`: true when the package is installed and its stored
  // archive is gone.
  [[nodiscard]] bool install(const window::PackageRecord& package);

 private:
  [[nodiscard]] bool installTarget(const window::PackageRecord& package);
  [[nodiscard]] bool extractIntoStaging(const window::PackageRecord& package, PackageReplace& replace);
  [[nodiscard]] bool swapIn(const window::PackageRecord& package, PackageReplace& replace);
  [[nodiscard]] bool dropStoredArchive(const window::PackageRecord& package);
  [[nodiscard]] bool guarded(const std::function<bool()>& step);
  void fail(const std::string& entry);

  window::StepContext step_;
  Archiver& archiver_;
  PackageBackup backup_;
};

}  // namespace update
