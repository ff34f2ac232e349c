#include "update/package_backup.h"

#include "journal/journal_row.h"
#include "update/install_step.h"
#include "update/package_install_texts.h"
#include "update/package_paths.h"

namespace update {
namespace {

namespace t = install_texts;
using journal::situacao::Sucesso;

}  // namespace

std::string PackageBackup::temporaryArchive(const window::PackageRecord& package) {
  return backupArchive(package) + t::kTemporaryBackupSuffix;
}

bool PackageBackup::make(const window::PackageRecord& package, bool& written) {
  written = false;
  if (!targetPresent(state_.files, package)) return true;  // nothing installed yet: the old backup stays
  if (!writeTemporary(package) || !replaceOldBackup(package)) {
    dropTemporary(package);
    return false;
  }
  written = true;
  return true;
}

bool PackageBackup::writeTemporary(const window::PackageRecord& package) {
  const std::string backup = backupArchive(package);
  const std::string temporary = temporaryArchive(package);
  state_.setStatus(t::kBackingUp + package.CaminhoLocal);
  const bool complete = guardedStep(state_, [&] {
    state_.TbAndamento.open(journal::tipo::rar, state_.controls.LbGeral.caption, t::kZipLocation + backup);
    // 7-Zip adds to an archive that exists: a run that was cut off left this one half written.
    dropTemporary(package);
    const ArchiverOutcome outcome = archiver_.backup(package, temporary);
    state_.wait(kSettleWait);
    if (!outcome.succeeded()) {
      failStep(state_, t::kCannotSave + backup + t::kArchiverSays + outcome.message);
      return false;
    }
    if (!state_.files.fileExists(temporary)) {
      failStep(state_, withRefusalReason(state_, t::kCannotSave + backup, backup));
      return false;
    }
    state_.TbAndamento.close(Sucesso);
    return true;
  });
  state_.AtualizaTempoCorrido();
  return complete;
}

// The old backup goes only as the new one takes its name, in one rename.
bool PackageBackup::replaceOldBackup(const window::PackageRecord& package) {
  const std::string backup = backupArchive(package);
  const std::string temporary = temporaryArchive(package);
  if (!state_.files.fileExists(backup)) {
    if (state_.files.moveFile(temporary, backup, false)) return true;
    state_.mErros.addEntry(t::kCannotSave + backup);
    return false;
  }
  state_.setStatus(t::kDeletingOldBackup + backup);
  state_.TbAndamento.open(journal::tipo::lixeira, state_.controls.LbGeral.caption, t::kDeleteLocation + backup);
  const bool replaced = state_.files.moveFile(temporary, backup, true);
  state_.wait(kSettleWait);
  if (replaced) {
    state_.TbAndamento.close(Sucesso);
  } else {
    failStep(state_, withRefusalReason(state_, t::kCannotDelete + backup, backup));
  }
  state_.AtualizaTempoCorrido();
  return replaced;
}

void PackageBackup::dropTemporary(const window::PackageRecord& package) {
  const std::string temporary = temporaryArchive(package);
  if (state_.files.fileExists(temporary) && !state_.files.deleteFile(temporary)) {
    static_cast<void>(state_.files.ForceDeleteFile(temporary));  // best effort: each backup drops it first
  }
}

}  // namespace update
