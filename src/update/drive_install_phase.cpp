#include "update/drive_install_phase.h"

#include <chrono>
#include <exception>

#include "journal/journal_row.h"
#include "release/drive_sources.h"
#include "release/package_eligibility.h"
#include "release/package_files.h"
#include "release/package_safety.h"
#include "update/drive_install_texts.h"
#include "update/package_install_texts.h"
#include "update/package_paths.h"
#include "update/run_texts.h"

namespace update {
namespace {

namespace t = drive_texts;
namespace it = install_texts;
using journal::situacao::Falha;
using journal::situacao::Sucesso;

// Deletions and file copies are judged after this wait, a folder copy after the longer one.
constexpr std::chrono::milliseconds kDeleteWait{250};
constexpr std::chrono::milliseconds kFolderCopyWait{1000};

}  // namespace

void DriveInstallPhase::run() {
  state_.controls.BtnCancelar.enabled = true;
  state_.setStatus(texts::kCopyingFromDrive);
  const auto& records = state_.cdsArquivosAtualizar.records();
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
  const auto verdict = release::installFromDrive(package, state_.fields, release::PackageFiles(state_.files));
  if (!verdict.eligible) return std::nullopt;
  const std::string UnidadeDrive = sourceOf(package, verdict.source);
  if (!sourcePresent(package, UnidadeDrive)) return std::nullopt;
  // A record from the portal names what is deleted and where the backup goes:
  // one that points outside the installation is never touched.
  if (const auto problem = release::localRecordProblem(package)) {
    state_.mErros.addEntry(release::refusedPackageMessage(package, *problem));
    return std::nullopt;
  }
  return UnidadeDrive;
}

// `ValidaExePasta` of the drive: the source file of an "Exe" package, the source folder of a "Pasta" one.
bool DriveInstallPhase::sourcePresent(const window::PackageRecord& package, const std::string& UnidadeDrive) const {
  if (package.ExePasta == "Exe") return state_.files.fileExists(UnidadeDrive);
  if (package.ExePasta == "Pasta") return state_.files.directoryExists(UnidadeDrive);
  return false;
}

void DriveInstallPhase::installPackage(const window::PackageRecord& package, const std::string& UnidadeDrive) {
  ContinuaUpdate = false;
  state_.TbAndamento.addInstant(journal::tipo::processo, it::kPackageAction + packageName(package) +
                                it::kPackageActionEnd, it::kPackageStarting, Sucesso);
  try {
    state_.AtualizaTempoCorrido();
    bool backupWritten = false;
    if (steps_.replaceBackup(package, backupWritten)) ContinuaUpdate = replace(package, UnidadeDrive, backupWritten);
  } catch (const std::exception& error) {
    state_.mErros.addEntry(t::kPackageFailed + package.CaminhoRemoto + t::kPackageFailedError + error.what());
    ContinuaUpdate = false;
  }
  endPackage(package);
}

bool DriveInstallPhase::replace(const window::PackageRecord& package, const std::string& UnidadeDrive,
                                bool backupWritten) {
  state_.setStatus(t::kCopying + fileNamePart(package.CaminhoLocal) + t::kCopyingFromDrive + drive() + t::kCopyingEnd);
  const bool installedBefore = targetPresent(state_.files, package);
  bool deleteTried = false;
  bool deleted = false;
  const bool copied = steps_.guarded([&] {
    deleteTried = true;
    deleted = deleteInstalled(package);
    return deleted && copyFromDrive(package, UnidadeDrive);
  });
  // The installation never stays without what it had before the run: a removed
  // version whose copy failed, or a folder that lost part of its contents to a
  // failed deletion, comes back from the backup just written.
  const bool previousDamaged = deleted || (deleteTried && !targetIsFile(package));
  if (!copied && installedBefore && backupWritten && previousDamaged) {
    // What a failed folder copy left would mix with the restored version.
    if (deleted && !targetIsFile(package)) state_.files.deleteTree(package.CaminhoLocal);
    steps_.restorePrevious(package);
  }
  // A folder that was not installed before and whose copy broke off is no
  // program either: none stays rather than half of one.
  if (!copied && !installedBefore && deleted && !targetIsFile(package)) {
    state_.files.deleteTree(package.CaminhoLocal);
  }
  return copied;
}

bool DriveInstallPhase::deleteInstalled(const window::PackageRecord& package) {
  const std::string& target = package.CaminhoLocal;
  state_.TbAndamento.open(journal::tipo::lixeira, t::kDeletingInstalled + target, t::kDeleteInstalledLocation + target);
  if (targetIsFile(package)) {
    state_.files.deleteFile(target);
  } else if (state_.files.directoryExists(target)) {
    state_.files.deleteTree(target);
  }
  state_.wait(kDeleteWait);
  const bool stillThere =
      targetIsFile(package) ? state_.files.fileExists(target) : state_.files.directoryExists(target);
  if (stillThere) {
    // The package was due and on the drive but is not installed: the run must not end as a success.
    state_.mErros.addEntry((targetIsFile(package) ? it::kCannotDelete : it::kCannotDeleteFolder) + target);
    state_.TbAndamento.close(Falha);
    return false;
  }
  state_.TbAndamento.close(Sucesso);
  return true;
}

bool DriveInstallPhase::copyFromDrive(const window::PackageRecord& package, const std::string& UnidadeDrive) {
  const std::string& target = package.CaminhoLocal;
  state_.TbAndamento.open(journal::tipo::copiando, state_.controls.LbGeral.caption,
                          t::kCopyLocation + fileNamePart(target) + t::kCopyLocationFrom + drive() +
                              t::kCopyLocationTo + target);
  bool copied = false;
  if (targetIsFile(package)) {
    copied = state_.files.copyFile(UnidadeDrive, target, true);
    if (copied) state_.wait(kDeleteWait);
    copied = copied && state_.files.fileExists(target);
  } else {
    // A folder only partly copied is no installed version either.
    copied = state_.files.copyTree(UnidadeDrive, target);
    state_.wait(kFolderCopyWait);
    copied = copied && state_.files.directoryExists(target);
  }
  if (copied) {
    state_.TbAndamento.close(Sucesso);
    return true;
  }
  state_.mErros.addEntry(t::kCannotCopy + target);
  state_.TbAndamento.close(Falha);
  return false;
}

void DriveInstallPhase::endPackage(const window::PackageRecord& package) {
  state_.AtualizaTempoCorrido();
  if (ContinuaUpdate) state_.controls.LbGeral.caption = package.Arquivo + it::kInstalled;
  state_.processMessages();
  state_.AtualizaTempoCorrido();
  state_.processMessages();
}

}  // namespace update
