#include "update/package_steps.h"

#include <chrono>
#include <exception>

#include "journal/journal_row.h"
#include "update/install_step.h"
#include "update/package_install_texts.h"
#include "update/package_paths.h"
#include "update/package_replace.h"

namespace update {
namespace {

namespace t = install_texts;
using journal::situacao::Falha;
using journal::situacao::Sucesso;

}  // namespace

bool PackageSteps::install(const window::PackageRecord& package, PackageTransfer& received, bool MesmoTamanho,
                           bool preDownloaded) {
  bool backupWritten = false;
  return replaceStoredCopy(package, preDownloaded) && storeArchive(package, received, MesmoTamanho) &&
         backup_.make(package, backupWritten) && installTarget(package) && dropStoredArchive(package);
}

bool PackageSteps::replaceStoredCopy(const window::PackageRecord& package, bool preDownloaded) {
  if (preDownloaded) return true;  // the stored copy is the pre-downloaded archive
  const std::string stored = storedArchive(package);
  if (!step_.files.fileExists(stored)) return true;
  const bool deleted = deleteFileStep(t::kDeleting + stored, stored, true);
  step_.AtualizaTempoCorrido();
  return deleted;
}

bool PackageSteps::storeArchive(const window::PackageRecord& package, PackageTransfer& received, bool MesmoTamanho) {
  const std::string stored = storedArchive(package);
  step_.setStatus(t::kSaving + stored);
  const bool saved = guarded([&] {
    step_.TbAndamento.open(journal::tipo::salvando, step_.status(), t::kSaveLocation + stored);
    if (MesmoTamanho) {
      received.keepArchive();
      step_.wait(kSettleWait);
    }
    if (step_.files.fileExists(stored)) {
      step_.TbAndamento.close(Sucesso);
      return true;
    }
    fail(withRefusalReason(step_.files, t::kCannotCreate + stored, stored));
    return false;
  });
  step_.AtualizaTempoCorrido();
  return saved;
}

bool PackageSteps::installTarget(const window::PackageRecord& package) {
  step_.setStatus(t::kExtracting + package.CaminhoLocal);
  const ReplacePlan plan = ReplacePlan::of(package);
  bool recorded = false;
  const bool installed = guarded([&] {
    step_.TbAndamento.open(journal::tipo::rar, step_.status(), t::kUnZipLocation + package.CaminhoLocal);
    recorded = writePendingReplace(step_.files, plan);
    if (!recorded) {
      fail(unrecordedReplaceEntry(step_.files, plan));
      return false;
    }
    return extractIntoStaging(package, plan) && swapIn(package, plan);
  });
  // Whatever happened, the staging folder goes; the installed version was
  // touched only by the two renames of the swap.
  if (recorded) {
    if (step_.files.removeEntry(plan.staging) && !step_.files.entryExists(plan.aside)) dropPendingReplace(step_.files);
  }
  step_.AtualizaTempoCorrido();
  return installed;
}

bool PackageSteps::extractIntoStaging(const window::PackageRecord& package, const ReplacePlan& plan) {
  const std::string failure = t::kCannotExtract + storedArchive(package) + t::kCannotExtractTo + package.CaminhoLocal;
  // A run cut off may have left one (a folder, a file, a link): 7-Zip must not add to it.
  if (!step_.files.removeEntry(plan.staging)) {
    fail(withRefusalReason(step_.files, t::kCannotDeleteFolder + plan.staging, plan.staging));
    return false;
  }
  if (!step_.files.forceDirectories(plan.staging)) {
    fail(failure);
    return false;
  }
  const ArchiverOutcome outcome = archiver_.extract(package, plan.staging);
  step_.wait(kSettleWait);
  if (!outcome.succeeded()) {
    fail(failure + t::kArchiverSays + outcome.message);
    return false;
  }
  const bool newThere =
      plan.targetIsFile() ? step_.files.fileExists(plan.newVersion()) : step_.files.directoryExists(plan.newVersion());
  if (!newThere) {
    fail(failure);
    return false;
  }
  return true;
}

// Two renames: the installed version aside, the new one in. Between them the
// target is missing for an instant, which start-up puts right from the record.
bool PackageSteps::swapIn(const window::PackageRecord& package, const ReplacePlan& plan) {
  const bool installedBefore = targetPresent(step_.files, package);
  if (installedBefore) {
    if (step_.files.entryExists(plan.aside) && !step_.files.removeEntry(plan.aside)) {
      const std::string entry = (targetIsFile(package) ? t::kCannotDelete : t::kCannotDeleteFolder) + plan.aside;
      fail(withRefusalReason(step_.files, entry, plan.aside));
      return false;
    }
    if (!step_.files.moveFile(plan.target, plan.aside, false)) {
      const std::string& target = package.CaminhoLocal;
      const std::string entry = (targetIsFile(package) ? t::kCannotDelete : t::kCannotDeleteFolder) + target;
      fail(withRefusalReason(step_.files, entry, target));
      return false;
    }
  }
  if (!step_.files.moveFile(plan.newVersion(), plan.target, false)) {
    // Left aside, it keeps the pending record, and start-up puts it back.
    if (installedBefore) static_cast<void>(step_.files.moveFile(plan.aside, plan.target, false));
    fail(t::kCannotExtract + storedArchive(package) + t::kCannotExtractTo + package.CaminhoLocal);
    return false;
  }
  // What else the archive holds lands beside the target, as 7-Zip would have put it there.
  std::string folder = folderOf(package.CaminhoLocal);
  folder.pop_back();  // its final backslash
  const bool othersIn = mergeInto(step_.files, plan.staging, folder);
  // What stays aside keeps the pending record, and start-up removes it.
  if (installedBefore) static_cast<void>(step_.files.removeEntry(plan.aside));
  step_.wait(kSettleWait);
  if (!othersIn) {
    fail(t::kCannotExtract + storedArchive(package) + t::kCannotExtractTo + folderOf(package.CaminhoLocal));
    return false;
  }
  step_.TbAndamento.close(Sucesso);
  return true;
}

// The install is done; a stored archive left behind is only clutter, so its
// failed delete adds no error entry.
bool PackageSteps::dropStoredArchive(const window::PackageRecord& package) {
  const std::string stored = storedArchive(package);
  if (!step_.files.fileExists(stored)) return true;
  const bool deleted = deleteFileStep(t::kDeleting + stored, stored, false);
  step_.AtualizaTempoCorrido();
  return deleted;
}

bool PackageSteps::deleteFileStep(const std::string& status, const std::string& path, bool reportFailure) {
  step_.setStatus(status);
  step_.TbAndamento.open(journal::tipo::lixeira, step_.status(), t::kDeleteLocation + path);
  static_cast<void>(step_.files.deleteFile(path));  // the file being there decides, below
  step_.wait(kSettleWait);
  if (step_.files.fileExists(path)) {
    if (reportFailure) step_.mErros.addEntry(withRefusalReason(step_.files, t::kCannotDelete + path, path));
    step_.TbAndamento.close(Falha);
    return false;
  }
  step_.TbAndamento.close(Sucesso);
  return true;
}

bool PackageSteps::guarded(const std::function<bool()>& step) { return guardedStep(step_, step); }

void PackageSteps::fail(const std::string& entry) { failStep(step_, entry); }

}  // namespace update
