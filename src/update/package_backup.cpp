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
  if (!targetPresent(step_.files, package)) return true;  // nothing installed yet: the old backup stays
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
  step_.setStatus(t::kBackingUp + package.CaminhoLocal);
  const bool complete = guardedStep(step_, [&] {
    step_.TbAndamento.open(journal::tipo::rar, step_.status(), t::kZipLocation + backup);
    // 7-Zip adds to an archive that exists: a run that was cut off left this one half written
    // (or something else under its name). Nothing is built on what cannot go.
    if (!step_.files.removeEntry(temporary)) {
      const char* entry = step_.files.directoryExists(temporary) ? t::kCannotDeleteFolder : t::kCannotDelete;
      failStep(step_, withRefusalReason(step_.files, entry + temporary, temporary));
      return false;
    }
    const ArchiverOutcome outcome = archiver_.backup(package, temporary);
    step_.wait(kSettleWait);
    if (!outcome.succeeded()) {
      failStep(step_, t::kCannotSave + backup + t::kArchiverSays + outcome.message);
      return false;
    }
    if (!step_.files.fileExists(temporary)) {
      failStep(step_, withRefusalReason(step_.files, t::kCannotSave + backup, backup));
      return false;
    }
    step_.TbAndamento.close(Sucesso);
    return true;
  });
  step_.AtualizaTempoCorrido();
  return complete;
}

// The old backup goes only as the new one takes its name, in one rename.
bool PackageBackup::replaceOldBackup(const window::PackageRecord& package) {
  const std::string backup = backupArchive(package);
  const std::string temporary = temporaryArchive(package);
  if (!step_.files.fileExists(backup)) {
    if (step_.files.moveFile(temporary, backup, false)) return true;
    step_.mErros.addEntry(t::kCannotSave + backup);
    return false;
  }
  step_.setStatus(t::kDeletingOldBackup + backup);
  step_.TbAndamento.open(journal::tipo::lixeira, step_.status(), t::kDeleteLocation + backup);
  const bool replaced = step_.files.moveFile(temporary, backup, true);
  step_.wait(kSettleWait);
  if (replaced) {
    step_.TbAndamento.close(Sucesso);
  } else {
    failStep(step_, withRefusalReason(step_.files, t::kCannotDelete + backup, backup));
  }
  step_.AtualizaTempoCorrido();
  return replaced;
}

void PackageBackup::dropTemporary(const window::PackageRecord& package) {
  static_cast<void>(step_.files.removeEntry(temporaryArchive(package)));  // best effort: each backup clears it first
}

}  // namespace update
