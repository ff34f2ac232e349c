#include "update/package_steps.h"

#include <chrono>
#include <exception>

#include "journal/journal_row.h"
#include "net/body_sink.h"
#include "update/install_step.h"
#include "update/package_install_texts.h"
#include "update/package_paths.h"

namespace update {
namespace {

namespace t = install_texts;
using journal::situacao::Falha;
using journal::situacao::Sucesso;

}  // namespace

bool PackageSteps::install(const window::PackageRecord& package, std::string_view body, bool MesmoTamanho,
                           bool preDownloaded) {
  bool backupWritten = false;
  return replaceStoredCopy(package, preDownloaded) && storeArchive(package, body, MesmoTamanho) &&
         backup_.make(package, backupWritten) && installTarget(package, backupWritten) && dropStoredArchive(package);
}

bool PackageSteps::replaceStoredCopy(const window::PackageRecord& package, bool preDownloaded) {
  if (preDownloaded) return true;  // the stored copy is the pre-downloaded archive
  const std::string stored = storedArchive(package);
  if (!state_.files.fileExists(stored)) return true;
  const bool deleted = deleteFileStep(t::kDeleting + stored, stored, true);
  state_.AtualizaTempoCorrido();
  return deleted;
}

bool PackageSteps::storeArchive(const window::PackageRecord& package, std::string_view body, bool MesmoTamanho) {
  const std::string stored = storedArchive(package);
  state_.setStatus(t::kSaving + stored);
  const bool saved = guarded([&] {
    state_.TbAndamento.open(journal::tipo::salvando, state_.controls.LbGeral.caption, t::kSaveLocation + stored);
    if (MesmoTamanho) {
      net::FileBody file(state_.files.hostPath(stored));
      file.append(body.data(), body.size());
      file.close();
      state_.wait(kSettleWait);
    }
    if (state_.files.fileExists(stored)) {
      state_.TbAndamento.close(Sucesso);
      return true;
    }
    fail(t::kCannotCreate + stored);
    return false;
  });
  state_.AtualizaTempoCorrido();
  return saved;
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
    const ArchiverOutcome outcome = archiver_.extract(package);
    state_.wait(kSettleWait);
    if (!outcome.succeeded()) {
      // What 7-Zip wrote before its error is not the new version.
      removalStarted = true;
      removeWhatWasExtracted(package);
      fail(t::kCannotExtract + storedArchive(package) + t::kCannotExtractTo + package.CaminhoLocal + t::kArchiverSays +
           outcome.message);
      return false;
    }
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
  fail((targetIsFile(package) ? t::kCannotDelete : t::kCannotDeleteFolder) + package.CaminhoLocal);
  return false;
}

void PackageSteps::removeWhatWasExtracted(const window::PackageRecord& package) {
  if (targetIsFile(package)) {
    if (!state_.files.deleteFile(package.CaminhoLocal)) state_.files.ForceDeleteFile(package.CaminhoLocal);
  } else {
    state_.files.deleteTree(package.CaminhoLocal);
  }
}

void PackageSteps::restorePrevious(const window::PackageRecord& package) {
  const std::string backup = backupArchive(package);
  state_.setStatus(t::kRestoring + package.CaminhoLocal);
  guarded([&] {
    state_.TbAndamento.open(journal::tipo::rar, state_.controls.LbGeral.caption, t::kUnZipLocation + backup);
    const ArchiverOutcome outcome = archiver_.restore(package);
    state_.wait(kSettleWait);
    if (!outcome.succeeded()) {
      removeWhatWasExtracted(package);
      fail(t::kCannotRestore + package.CaminhoLocal + t::kCannotRestoreBackup + backup + t::kArchiverSays +
           outcome.message);
      return false;
    }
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
    if (reportFailure) state_.mErros.addEntry(t::kCannotDelete + path);
    state_.TbAndamento.close(Falha);
    return false;
  }
  state_.TbAndamento.close(Sucesso);
  return true;
}

bool PackageSteps::guarded(const std::function<bool()>& step) { return guardedStep(state_, step); }

void PackageSteps::fail(const std::string& entry) { failStep(state_, entry); }

}  // namespace update
