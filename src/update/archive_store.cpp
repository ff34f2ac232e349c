/*
 * Gives an obtained archive its stored name in two steps: an older copy is deleted, then the
 * received part file is kept and the result checked. A failed deletion skips the second step, and
 * a pre-downloaded archive passes through with only the check.
 */
#include "update/archive_store.h"

#include "journal/journal_row.h"
#include "update/install_step.h"
#include "update/package_install_texts.h"
#include "update/package_paths.h"

namespace update {
namespace {

namespace t = install_texts;

bool replaceStoredCopy(const window::StepContext& step, const window::PackageRecord& package,
                       const ObtainedArchive& archive) {
  if (archive.preDownloaded()) return true;  // the stored copy is the pre-downloaded archive
  const std::string stored = storedArchive(package);
  // No older copy means nothing to delete, which counts as success.
  if (!step.files.fileExists(stored)) return true;
  const bool deleted = deleteFileStep(step, t::kDeleting + stored, stored, true);
  step.AtualizaTempoCorrido();
  return deleted;
}

bool keepArchive(const window::StepContext& step, const window::PackageRecord& package,
                 const ObtainedArchive& archive) {
  const std::string stored = storedArchive(package);
  step.setStatus(t::kSaving + stored);
  const bool saved = guardedStep(step, [&] {
    step.TbAndamento.open(journal::tipo::salvando, step.status(), t::kSaveLocation + stored);
    if (!archive.preDownloaded()) {
      // Only an archive received by this run has its part file kept; the pause comes before the
      // check below.
      archive.partFile->keep();
      step.wait(kSettleWait);
    }
    // The file's presence under the stored name decides success, for both kinds of archive.
    if (step.files.fileExists(stored)) {
      step.TbAndamento.close(journal::situacao::Sucesso);
      return true;
    }
    failStep(step, withRefusalReason(step.files, t::kCannotCreate + stored, stored));
    return false;
  });
  step.AtualizaTempoCorrido();
  return saved;
}

}  // namespace

bool storeObtainedArchive(const window::StepContext& step, const window::PackageRecord& package,
                          const ObtainedArchive& archive) {
  return replaceStoredCopy(step, package, archive) && keepArchive(step, package, archive);
}

}  // namespace update
