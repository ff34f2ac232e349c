#include "update/drive_install_phase.h"

#include <chrono>
#include <filesystem>
#include <exception>
#include <stdexcept>

#include "journal/journal_row.h"
#include "release/drive_sources.h"
#include "release/package_eligibility.h"
#include "release/package_files.h"
#include "release/package_safety.h"
#include "release/release_verification.h"
#include "release/trust_texts.h"
#include "update/drive_install_texts.h"
#include "update/install_step.h"
#include "update/package_install_texts.h"
#include "update/package_paths.h"
#include "update/run_texts.h"
#include "window/message_boxes.h"

namespace update {
namespace {

namespace t = drive_texts;
using journal::situacao::Falha;
using journal::situacao::Sucesso;

// Deletions and file copies are judged after this wait, a folder copy after the longer one.
constexpr std::chrono::milliseconds kDeleteWait{250};
constexpr std::chrono::milliseconds kFolderCopyWait{1000};

}  // namespace

void DriveInstallPhase::run() {
  phase_.BtnCancelar.enabled = true;
  step_.setStatus(texts::kCopyingFromDrive);
  const auto& records = phase_.cdsArquivosAtualizar.records();
  for (std::size_t index = 0; index < records.size(); ++index) {
    const window::PackageRecord package = records[index];
    if (const auto UnidadeDrive = selected(package)) installPackage(package, *UnidadeDrive);
  }
}

std::string DriveInstallPhase::sourceOf(const window::PackageRecord& package, release::DriveSource folder) const {
  std::string UnidadeDrive = release::driveSourceFolder(folder, drive());
  // The main folder mirrors the installation folder: a folder package that no
  // rule gives a folder of its own is the folder of its name there, never the
  // whole main folder copied into it.
  if (targetIsFile(package) || folder == release::DriveSource::Main) {
    UnidadeDrive += fileNamePart(package.CaminhoLocal);
  }
  return UnidadeDrive;
}

std::optional<std::string> DriveInstallPhase::selected(const window::PackageRecord& package) {
  const auto verdict = release::installFromDrive(package, phase_.fields, release::PackageFiles(step_.files));
  if (!verdict.eligible) return std::nullopt;
  const std::string UnidadeDrive = sourceOf(package, verdict.source);
  if (!sourcePresent(package, UnidadeDrive)) return std::nullopt;
  // A record from the portal names what is deleted and where the backup goes:
  // one that points outside the installation is never touched.
  if (const auto problem = release::localRecordProblem(package, phase_.program.executable)) {
    step_.mErros.addEntry(release::refusedPackageMessage(package, *problem));
    return std::nullopt;
  }
  return UnidadeDrive;
}

// `ValidaExePasta` of the drive: the source file of an "Exe" package, the source folder of a "Pasta" one.
bool DriveInstallPhase::sourcePresent(const window::PackageRecord& package, const std::string& UnidadeDrive) const {
  if (package.ExePasta.is(window::PackageKind::Exe)) return step_.files.fileExists(UnidadeDrive);
  if (package.ExePasta.is(window::PackageKind::Pasta)) return step_.files.directoryExists(UnidadeDrive);
  return false;
}

void DriveInstallPhase::installPackage(const window::PackageRecord& package, const std::string& UnidadeDrive) {
  ContinuaUpdate = false;
  refusal_.clear();
  step_.TbAndamento.addInstant(journal::tipo::processo,
                               install_texts::kPackageAction + packageName(package) + install_texts::kPackageActionEnd,
                               install_texts::kPackageStarting, Sucesso);
  try {
    step_.AtualizaTempoCorrido();
    bool backupWritten = false;
    if (backup_.make(package, backupWritten)) ContinuaUpdate = replace(package, UnidadeDrive);
  } catch (const std::exception& error) {
    step_.mErros.addEntry(t::kPackageFailed + package.CaminhoRemoto + t::kPackageFailedError + error.what());
    ContinuaUpdate = false;
  }
  endPackage(package);
}

// The drive's version is copied into a staging folder first; only once it is
// there whole is the installed version renamed aside and the copy renamed in.
// Whatever fails, or wherever the program is cut off, the installation keeps
// the old or the new version whole, missing only for the instant between the
// two renames (start-up puts a cut-off replace right from its record).
bool DriveInstallPhase::replace(const window::PackageRecord& package, const std::string& UnidadeDrive) {
  step_.setStatus(t::kCopying + fileNamePart(package.CaminhoLocal) + t::kCopyingFromDrive + drive() + t::kCopyingEnd);
  PackageReplace replace(step_.files, package);
  bool recorded = true;
  const bool copied = guardedStep(step_, [&] {
    const ReplaceFault prepared = replace.prepare();
    if (prepared == ReplaceFault::NotRecorded) {
      recorded = false;
      throw std::runtime_error(unrecordedReplaceEntry(step_.files, replace.plan()));
    }
    if (prepared == ReplaceFault::StagingInTheWay) {
      // A leftover of a run cut off (a folder, a file, a link) that cannot go: nothing is built on it.
      const std::string& staging = replace.plan().staging;
      openCopyRow(package);
      failStep(step_, withRefusalReason(step_.files, install_texts::kCannotDeleteFolder + staging, staging));
      return false;
    }
    if (prepared != ReplaceFault::None || !copyIntoStaging(package, UnidadeDrive, replace)) {
      openCopyRow(package);
      if (!refusal_.empty()) {
        // Not what the maker signed: never installed, and said in a box as well.
        const std::string entry = release::refusedFileEntry(refusedFile_, refusal_);
        step_.TbAndamento.setLocalSalvamento(release::trust_texts::kFileRefusedLocation);
        failStep(step_, entry);
        view_.showMessage(window::errorBox(entry));
        return false;
      }
      failStep(step_, t::kCannotCopy + package.CaminhoLocal);
      return false;
    }
    return setInstalledAside(package, replace) && moveIn(package, replace);
  });
  if (!recorded) return false;
  reportPutBack(package, replace.plan(), replace.settle());
  return copied;
}

// "Apagando versão atual": the installed version leaves its place in one rename.
bool DriveInstallPhase::setInstalledAside(const window::PackageRecord& package, PackageReplace& replace) {
  const std::string& target = package.CaminhoLocal;
  step_.TbAndamento.open(journal::tipo::lixeira, t::kDeletingInstalled + target, t::kDeleteInstalledLocation + target);
  // A rename is done when it returns; the wait comes after the copy's rename,
  // so that the target is missing only for the instant between the two.
  if (replace.setAside() != ReplaceFault::None) {
    // The package was due and on the drive but is not installed: the run must not end as a success.
    const std::string entry =
        (targetIsFile(package) ? install_texts::kCannotDelete : install_texts::kCannotDeleteFolder) + target;
    failStep(step_, withRefusalReason(step_.files, entry, target));
    return false;
  }
  step_.TbAndamento.close(Sucesso);
  return true;
}

// The drive's version, whole, into the staging folder; the installation is not touched.
bool DriveInstallPhase::copyIntoStaging(const window::PackageRecord& package, const std::string& UnidadeDrive,
                                        const PackageReplace& replace) {
  const std::string fresh = replace.plan().newVersion();
  // A folder only partly copied is no installed version either.
  const bool copied = targetIsFile(package) ? step_.files.copyFile(UnidadeDrive, fresh, true)
                                            : step_.files.copyTree(UnidadeDrive, fresh);
  step_.wait(targetIsFile(package) ? kDeleteWait : kFolderCopyWait);
  if (!copied || !replace.newVersionStaged()) return false;
  // What was copied is what gets installed: that is what must be the maker's.
  refusal_ = unsignedFileOfCopy(UnidadeDrive, fresh, refusedFile_).value_or(std::string());
  return refusal_.empty();
}

std::optional<std::string> DriveInstallPhase::unsignedFileOfCopy(const std::string& UnidadeDrive,
                                                                 const std::string& fresh, std::string& where) const {
  if (!trust_.verifying()) return std::nullopt;
  const auto check = [&](const std::string& source, const std::filesystem::path& copy) {
    where = source;
    return trust_.refusalOf(copy, release::driveFileName(source, phase_.program));
  };
  const std::filesystem::path copy = step_.files.hostPath(fresh);
  const std::string folder = UnidadeDrive.ends_with('\\') ? UnidadeDrive : UnidadeDrive + '\\';
  std::error_code error;
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(copy, error))) return check(UnidadeDrive, copy);
  for (std::filesystem::recursive_directory_iterator it(copy, error), end; !error && it != end; it.increment(error)) {
    const auto status = it->symlink_status(error);
    if (std::filesystem::is_directory(status)) continue;
    std::string relative = std::filesystem::relative(it->path(), copy, error).string();
    for (char& c : relative) {
      if (c == '/') c = '\\';
    }
    // A link or a device is no file the maker could have listed.
    if (!std::filesystem::is_regular_file(status)) {
      where = folder + relative;
      return std::string(release::trust_texts::kNotListed);
    }
    if (auto refusal = check(folder + relative, it->path())) return refusal;
  }
  if (error) {
    where = UnidadeDrive;
    return error.message();
  }
  return std::nullopt;
}

void DriveInstallPhase::openCopyRow(const window::PackageRecord& package) {
  const std::string& target = package.CaminhoLocal;
  step_.TbAndamento.open(
      journal::tipo::copiando, step_.LbGeral.caption,
      t::kCopyLocation + fileNamePart(target) + t::kCopyLocationFrom + drive() + t::kCopyLocationTo + target);
}

// The copy takes the target's place in one rename; the plain copy never writes over something there.
bool DriveInstallPhase::moveIn(const window::PackageRecord& package, PackageReplace& replace) {
  openCopyRow(package);
  const bool moved = replace.moveIn() == ReplaceFault::None;
  step_.wait(kDeleteWait);
  if (moved) {
    step_.TbAndamento.close(Sucesso);
    return true;
  }
  failStep(step_, t::kCannotCopy + package.CaminhoLocal);
  return false;
}

// The copy failed after the installed version was set aside: settling put it back, or could not.
void DriveInstallPhase::reportPutBack(const window::PackageRecord& package, const ReplacePlan& plan,
                                      const PutBack& putBack) {
  if (!putBack.needed) return;
  const std::string& target = package.CaminhoLocal;
  step_.setStatus(t::kRestoring + target);
  step_.TbAndamento.addInstant(journal::tipo::processo, step_.LbGeral.caption, t::kRestoreLocation + target,
                               putBack.done ? Sucesso : Falha);
  if (!putBack.done) step_.mErros.addEntry(t::kCannotRestore + target + t::kCannotRestoreAside + plan.aside);
}

void DriveInstallPhase::endPackage(const window::PackageRecord& package) {
  step_.AtualizaTempoCorrido();
  if (ContinuaUpdate) step_.LbGeral.caption = package.Arquivo + install_texts::kInstalled;
  step_.pump.processMessages();
  step_.AtualizaTempoCorrido();
  step_.pump.processMessages();
}

}  // namespace update
