/*
 * Walks the package catalogue once, installing in order each record that passes the selection and
 * whose archive the fetch stored. Selection also has side effects: it gathers the archives an
 * operator's stop left out and lists refused records as errors. The outcome of one install does
 * not end the walk, and the stop's entries are added after it.
 */
#include "update/package_install_phase.h"

#include <algorithm>

#include "journal/journal_row.h"
#include "release/package_eligibility.h"
#include "release/package_files.h"
#include "release/package_safety.h"
#include "update/package_install_texts.h"
#include "update/package_paths.h"
#include "update/run_texts.h"
#include "window/operator_stop_texts.h"

namespace update {
namespace {

namespace t = install_texts;

}  // namespace

void PackageInstallPhase::run() {
  phase_.BtnCancelar.enabled = true;
  step_.setStatus(texts::kDownloadingPackages);

  const auto& records = phase_.cdsArquivosAtualizar.records();
  const release::OwnPlaces ownPlaces(phase_.program.executable);
  // The index is also the key into the fetch's results, so both must keep the catalogue's order.
  for (std::size_t index = 0; index < records.size(); ++index) {
    const window::PackageRecord package = records[index];
    // A package whose archive could not be fetched has its entries from the fetch.
    if (selected(package, ownPlaces) && fetched_.isStored(index)) installPackage(package);
  }
  reportPackagesLeftByStop();
}

// Runs before the stored-archive test, so a stop or a refusal is noted even for a package that was
// never stored.
bool PackageInstallPhase::selected(const window::PackageRecord& package, const release::OwnPlaces& ownPlaces) {
  const release::PackageFiles files(step_.files);
  if (release::skippedByStop(package, phase_.fields, files)) notInstalledAfterStop(package);
  if (!release::installFromReleaseServer(package, phase_.fields, files)) return false;
  // A record from the portal decides what is deleted, written and extracted:
  // one that points outside the installation is never touched.
  if (const auto problem = release::packageRecordProblem(package, ownPlaces)) {
    // A refusal drops this record alone; the walk goes on.
    step_.mErros.addEntry(release::refusedPackageMessage(package, *problem));
    return false;
  }
  return true;
}

void PackageInstallPhase::installPackage(const window::PackageRecord& package) {
  // For an "Exe" package at "C:\a\b.exe" the row reads "** ATUALIZANDO: b.exe **"; a folder
  // package shows its whole path.
  step_.TbAndamento.addInstant(journal::tipo::processo, t::kPackageAction + packageName(package) + t::kPackageActionEnd,
                               t::kPackageStarting, journal::situacao::Sucesso);
  step_.AtualizaTempoCorrido();
  // Also false when the new version is in place but its stored archive could not be deleted; the
  // success caption is then not shown.
  const bool ContinuaUpdate = steps_.install(package);
  if (ContinuaUpdate) step_.LbGeral.caption = package.Arquivo + t::kInstalled;
  step_.pump.processMessages();
  step_.AtualizaTempoCorrido();
  step_.pump.processMessages();
}

void PackageInstallPhase::notInstalledAfterStop(const window::PackageRecord& package) {
  // Records naming a.zip, b.zip, a.zip leave a.zip, b.zip.
  if (std::find(leftByStop_.begin(), leftByStop_.end(), package.Arquivo) == leftByStop_.end()) {
    leftByStop_.push_back(package.Arquivo);
  }
}

void PackageInstallPhase::reportPackagesLeftByStop() {
  if (leftByStop_.empty()) return;
  using window::operator_stop_texts::kNotInstalledAfterStop;
  using window::operator_stop_texts::kStoppedByOperator;
  // One heading entry, then one per archive: two archives give three entries.
  step_.mErros.addEntry(kStoppedByOperator);
  for (const std::string& archive : leftByStop_) step_.mErros.addEntry(kNotInstalledAfterStop + archive);
}

}  // namespace update
