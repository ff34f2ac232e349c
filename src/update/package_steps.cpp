#include "update/package_steps.h"

#include <chrono>
#include <exception>

#include "journal/journal_row.h"
#include "sysutil/refusal_reason.h"
#include "update/package_install_texts.h"
#include "update/package_paths.h"

namespace update {
namespace {

namespace t = install_texts;
using journal::situacao::Falha;
using journal::situacao::Sucesso;

// File operations and archiver runs are judged after this wait, never by their results.
constexpr std::chrono::milliseconds kSettleWait{500};

}  // namespace

bool PackageSteps::install(const window::PackageRecord& package, PackageTransfer& received, bool MesmoTamanho,
                           bool preDownloaded) {
  bool backupWritten = false;
  return replaceStoredCopy(package, preDownloaded) && storeArchive(package, received, MesmoTamanho) &&
         replaceBackup(package, backupWritten) && installTarget(package, backupWritten) && dropStoredArchive(package);
}

bool PackageSteps::replaceBackup(const window::PackageRecord& package, bool& backupWritten) {
  return dropOldBackup(package) && backUpInstalled(package, backupWritten);
}

bool PackageSteps::replaceStoredCopy(const window::PackageRecord& package, bool preDownloaded) {
  if (preDownloaded) return true;  // the stored copy is the pre-downloaded archive
  const std::string stored = storedArchive(package);
  if (!state_.files.fileExists(stored)) return true;
  const bool deleted = deleteFileStep(t::kDeleting + stored, stored, true);
  state_.AtualizaTempoCorrido();
  return deleted;
}

bool PackageSteps::storeArchive(const window::PackageRecord& package, PackageTransfer& received, bool MesmoTamanho) {
  const std::string stored = storedArchive(package);
  state_.setStatus(t::kSaving + stored);
  const bool saved = guarded([&] {
    state_.TbAndamento.open(journal::tipo::salvando, state_.controls.LbGeral.caption, t::kSaveLocation + stored);
    if (MesmoTamanho) {
      received.keepArchive();
      state_.wait(kSettleWait);
    }
    if (state_.files.fileExists(stored)) {
      state_.TbAndamento.close(Sucesso);
      return true;
    }
    fail(withReason(t::kCannotCreate + stored, stored));
    return false;
  });
  state_.AtualizaTempoCorrido();
  return saved;
}

bool PackageSteps::dropOldBackup(const window::PackageRecord& package) {
  const std::string backup = backupArchive(package);
  if (!state_.files.fileExists(backup)) return true;
  const bool deleted = deleteFileStep(t::kDeletingOldBackup + backup, backup, true);
  state_.AtualizaTempoCorrido();
  return deleted;
}

bool PackageSteps::backUpInstalled(const window::PackageRecord& package, bool& backupWritten) {
  if (!targetPresent(state_.files, package)) return true;  // nothing installed yet
  const std::string backup = backupArchive(package);
  state_.setStatus(t::kBackingUp + package.CaminhoLocal);
  backupWritten = guarded([&] {
    state_.TbAndamento.open(journal::tipo::rar, state_.controls.LbGeral.caption, t::kZipLocation + backup);
    archiver_.backup(package);
    state_.wait(kSettleWait);
    if (state_.files.fileExists(backup)) {
      state_.TbAndamento.close(Sucesso);
      return true;
    }
    fail(withReason(t::kCannotSave + backup, backup));
    return false;
  });
  state_.AtualizaTempoCorrido();
  return backupWritten;
}

bool PackageSteps::installTarget(const window::PackageRecord& package, bool backupWritten) {
  state_.setStatus(t::kExtracting + package.CaminhoLocal);
  bool removalStarted = false;
  const bool installed = guarded([&] {
    state_.TbAndamento.open(journal::tipo::rar, state_.controls.LbGeral.caption,
                            t::kUnZipLocation + package.CaminhoLocal);
    if (targetPresent(state_.files, package)) {
      removalStarted = true;
      if (!removeTarget(package)) return false;
    }
    archiver_.extract(package);
    state_.wait(kSettleWait);
    if (targetPresent(state_.files, package)) {
      state_.TbAndamento.close(Sucesso);
      return true;
    }
    fail(t::kCannotExtract + storedArchive(package) + t::kCannotExtractTo + package.CaminhoLocal);
    return false;
  });
  state_.AtualizaTempoCorrido();
  // A file that could not be deleted is still whole; a folder may have lost
  // part of its contents, and a removed target is gone.
  const bool previousDamaged = !targetIsFile(package) || !targetPresent(state_.files, package);
  if (!installed && backupWritten && removalStarted && previousDamaged) restorePrevious(package);
  return installed;
}

// Extracting over a target that is still there would mix two versions: the install stops here.
bool PackageSteps::removeTarget(const window::PackageRecord& package) {
  if (targetIsFile(package)) {
    state_.files.deleteFile(package.CaminhoLocal);
  } else {
    state_.files.deleteTree(package.CaminhoLocal);
  }
  state_.wait(kSettleWait);
  if (!targetPresent(state_.files, package)) return true;
  fail(withReason((targetIsFile(package) ? t::kCannotDelete : t::kCannotDeleteFolder) + package.CaminhoLocal,
                  package.CaminhoLocal));
  return false;
}

void PackageSteps::restorePrevious(const window::PackageRecord& package) {
  const std::string backup = backupArchive(package);
  state_.setStatus(t::kRestoring + package.CaminhoLocal);
  guarded([&] {
    state_.TbAndamento.open(journal::tipo::rar, state_.controls.LbGeral.caption, t::kUnZipLocation + backup);
    restore_.restore(package);
    state_.wait(kSettleWait);
    if (targetPresent(state_.files, package)) {
      state_.TbAndamento.close(Sucesso);
      return true;
    }
    fail(t::kCannotRestore + package.CaminhoLocal + t::kCannotRestoreBackup + backup);
    return false;
  });
  state_.AtualizaTempoCorrido();
}

// The install is done; a stored archive left behind is only clutter, so its
// failed delete adds no error entry.
bool PackageSteps::dropStoredArchive(const window::PackageRecord& package) {
  const std::string stored = storedArchive(package);
  if (!state_.files.fileExists(stored)) return true;
  const bool deleted = deleteFileStep(t::kDeleting + stored, stored, false);
  state_.AtualizaTempoCorrido();
  return deleted;
}

bool PackageSteps::deleteFileStep(const std::string& status, const std::string& path, bool reportFailure) {
  state_.setStatus(status);
  state_.TbAndamento.open(journal::tipo::lixeira, state_.controls.LbGeral.caption, t::kDeleteLocation + path);
  state_.files.deleteFile(path);
  state_.wait(kSettleWait);
  if (state_.files.fileExists(path)) {
    if (reportFailure) state_.mErros.addEntry(withReason(t::kCannotDelete + path, path));
    state_.TbAndamento.close(Falha);
    return false;
  }
  state_.TbAndamento.close(Sucesso);
  return true;
}

bool PackageSteps::guarded(const std::function<bool()>& step) {
  try {
    return step();
  } catch (const std::exception& error) {
    const std::string status = state_.controls.LbGeral.caption;
    state_.TbAndamento.discardOpenRow();
    state_.TbAndamento.addInstant(journal::tipo::atencao, status, t::kErrorLocation + std::string(error.what()), Falha);
    state_.mErros.addEntry(status + t::kStepFailed + error.what());
    return false;
  }
}

// An entry about `path` says why the file system refused, when that can be told.
std::string PackageSteps::withReason(const std::string& entry, const std::string& path) const {
  const std::string reason = sysutil::refusalReason(state_.files, path);
  return reason.empty() ? entry : entry + t::kReasonSeparator + reason;
}

// The error entry of a failed step, then its row closed as failed.
void PackageSteps::fail(const std::string& entry) {
  state_.mErros.addEntry(entry);
  state_.TbAndamento.close(Falha);
}

}  // namespace update
