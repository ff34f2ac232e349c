#include "update/backup_restore.h"

#include "sysutil/command.h"
#include "update/archiver.h"
#include "update/package_paths.h"

namespace update {

std::vector<std::string> BackupRestore::arguments(const window::PackageRecord& package) const {
  return {state_.settings.archiverProgram, "x", state_.files.hostPathText(backupArchive(package)), "-aoa",
          "-o" + state_.files.hostPathText(folderOf(package.CaminhoLocal)) + "/"};
}

void BackupRestore::restore(const window::PackageRecord& package) {
  sysutil::ProgramRun program;
  program.processMessages = [this] { state_.processMessages(); };
  program.bound = std::chrono::minutes(state_.settings.archiverWaitMinutes);
  program.silent = true;
  sysutil::runProgram(arguments(package), program);
}

}  // namespace update
