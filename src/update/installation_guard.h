// The lock that keeps a second copy of the updater, of any user or session, off
// an installation another copy is updating: held for the whole run (the
// background pre-download included) and for the start-up recovery.
#pragma once

#include <optional>
#include <string>

#include "sysutil/files.h"
#include "sysutil/installation_lock.h"

namespace update {

// "C:\VOZUzavevoz\Quelix\BackupAtualizacao\AtualizacaoEmAndamento.trava"
inline constexpr const char* kInstallationLockFile =
    "C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\AtualizacaoEmAndamento.trava";

class InstallationGuard {
 public:
  // Tries once, without waiting; creates the backup folder when it is missing.
  explicit InstallationGuard(const sysutil::Files& files);

  bool held() const { return lock_ && lock_->held(); }
  // Why the installation may not be touched now, for the operator; empty when held.
  std::string refusal() const;

 private:
  std::optional<sysutil::InstallationLock> lock_;
  std::string failure_;
};

}  // namespace update
