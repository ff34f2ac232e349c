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

bool PackageSteps::install(const window::PackageRecord& package) {
  bool backupWritten = false;
  return backup_.make(package, backupWritten) && installTarget(package) && dropStoredArchive(package);
}

bool PackageSteps::installTarget(const window::PackageRecord& package) {
  step_.setStatus(t::kExtracting + package.CaminhoLocal);
  PackageReplace replace(step_.files, package);
  const bool installed = guarded([&] {
    step_.TbAndamento.open(journal::tipo::rar, step_.status(), t::kUnZipLocation + package.CaminhoLocal);
    return extractIntoStaging(package, replace) && swapIn(package, replace);
  });
  // Whatever happened, the staging folder goes; the installed version was
  // touched only by the two renames of the swap.
  static_cast<void>(replace.settle());
  step_.AtualizaTempoCorrido();
  return installed;
}

bool PackageSteps::extractIntoStaging(const window::PackageRecord& package, PackageReplace& replace) {
  const ReplacePlan& plan = replace.plan();
  const std::string failure = t::kCannotExtract + storedArchive(package) + t::kCannotExtractTo + package.CaminhoLocal;
  switch (replace.prepare()) {
    case ReplaceFault::None: break;
    case ReplaceFault::NotRecorded: fail(unrecordedReplaceEntry(step_.files, plan)); return false;
    case ReplaceFault::StagingInTheWay:
      fail(withRefusalReason(step_.files, t::kCannotDeleteFolder + plan.staging, plan.staging));
      return false;
    default: fail(failure); return false;
  }
  const ArchiverOutcome outcome = archiver_.extract(package, plan.staging);
  step_.wait(kSettleWait);
  if (!outcome.succeeded()) {
    fail(failure + t::kArchiverSays + outcome.message);
    return false;
  }
  if (!replace.newVersionStaged()) {
    fail(failure);
    return false;
  }
  return true;
}

// Two renames: the installed version aside, the new one in. Between them the
// target is missing for an instant, which start-up puts right from the record.
bool PackageSteps::swapIn(const window::PackageRecord& package, PackageReplace& replace) {
  const ReplacePlan& plan = replace.plan();
  const std::string deleteEntry = targetIsFile(package) ? t::kCannotDelete : t::kCannotDeleteFolder;
  switch (replace.setAside()) {
    case ReplaceFault::None: break;
    case ReplaceFault::AsideInTheWay:
      fail(withRefusalReason(step_.files, deleteEntry + plan.aside, plan.aside));
      return false;
    default: fail(withRefusalReason(step_.files, deleteEntry + plan.target, plan.target)); return false;
  }
  // Left aside, the installed version keeps the pending record, and settling puts it back.
  if (replace.moveIn() != ReplaceFault::None) {
    fail(t::kCannotExtract + storedArchive(package) + t::kCannotExtractTo + package.CaminhoLocal);
    return false;
  }
  const bool othersIn = replace.mergeOthers() == ReplaceFault::None;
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
  const bool deleted = deleteFileStep(step_, t::kDeleting + stored, stored, false);
  step_.AtualizaTempoCorrido();
  return deleted;
}

bool PackageSteps::guarded(const std::function<bool()>& step) { return guardedStep(step_, step); }

void PackageSteps::fail(const std::string& entry) { failStep(step_, entry); }

}  // namespace update
