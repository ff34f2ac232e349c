/*
 * Tries for the installation lock in the constructor and later turns the lock's state, or the
 * exception that prevented it, into the operator's text.
 */
#include "update/installation_guard.h"

#include <exception>

#include "update/run_texts.h"
#include "window/installation_paths.h"

namespace update {

InstallationGuard::InstallationGuard(const sysutil::Files& files) {
  try {
    static_cast<void>(
        files.forceDirectories(window::paths::kBackupFolder));  // the lock's folder; its failure shows below
    lock_.emplace(files.hostPath(kInstallationLockFile));
  } catch (const std::exception& error) {
    failure_ = error.what();
  }
}

std::string InstallationGuard::refusal() const {
  if (held()) return {};
  if (lock_ && lock_->heldElsewhere()) return texts::kInstallationBusy;
  // lock_ is empty only when the constructor caught an exception, whose text failure_ then holds.
  return texts::kInstallationLockFailed + std::string(kInstallationLockFile) + " - " +
         (lock_ ? lock_->failure() : failure_);
}

}  // namespace update
