#include "update/package_install_phase.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>

#include "journal/journal_row.h"
#include "net/http_error.h"
#include "release/package_eligibility.h"
#include "release/package_files.h"
#include "release/package_safety.h"
#include "release/transfer_bound.h"
#include "sysutil/sha256.h"
#include "update/cancel_stop.h"
#include "update/package_install_texts.h"
#include "update/package_paths.h"
#include "update/run_texts.h"
#include "window/operator_stop_texts.h"

namespace update {
namespace {

namespace t = install_texts;
using journal::situacao::Falha;
using journal::situacao::Sucesso;

constexpr int kAttemptsWithoutAsking = 3;
// The watchdog's limit for the first passes of every package.
constexpr int kStallLimitSeconds = 45;

// The background pre-download of this process stored this package's archive
// and it is still in the download folder. The one test for both the skipped
// transfer and the accepted archive: a built-in record (empty mark) or a file
// that merely lies there is never taken for a pre-downloaded one.
bool preDownloaded(const window::WindowState& state, const window::PackageRecord& package) {
  return state.fields.SegundoPlano && package.Baixou2Plano == window::kTrue &&
         state.files.fileExists(storedArchive(package));
}

}  // namespace

void PackageInstallPhase::run() {
  state_.controls.BtnCancelar.enabled = true;
  ContadorDown = 1;
  state_.setStatus(texts::kDownloadingPackages);

  auto& records = state_.cdsArquivosAtualizar.records();
  ArquivoDownload = records.empty() ? std::string() : records.front().Arquivo;
  std::size_t index = 0;
  while (index < records.size()) {
    const window::PackageRecord package = records[index];
    if (!selected(package)) {
      ++index;
      continue;
    }
    if (installPackage(package) == After::NextRecord) ++index;
  }
  reportPackagesLeftByStop();
}

bool PackageInstallPhase::selected(const window::PackageRecord& package) {
  if (package.Arquivo != ArquivoDownload) {
    ContadorDown = 1;
    ArquivoDownload = package.Arquivo;
  }
  const release::PackageFiles files(state_.files);
  if (release::skippedByStop(package, state_.fields, files)) notInstalledAfterStop(package);
  if (!release::installFromReleaseServer(package, state_.fields, files)) return false;
  // A record from the portal decides what is deleted, written and extracted:
  // one that points outside the installation is never touched.
  if (const auto problem = release::packageRecordProblem(package, state_.program.executable)) {
    state_.mErros.addEntry(release::refusedPackageMessage(package, *problem));
    return false;
  }
  return true;
}

PackageInstallPhase::After PackageInstallPhase::installPackage(const window::PackageRecord& package) {
  auto& f = state_.fields;
  auto& journal = state_.TbAndamento;
  ContinuaUpdate = false;
  journal.addInstant(journal::tipo::processo, t::kPackageAction + packageName(package) + t::kPackageActionEnd,
                     t::kPackageStarting, Sucesso);
  state_.AtualizaTempoCorrido();

  After after = After::NextRecord;
  std::optional<std::size_t> downloadRow;
  try {
    state_.setStatus(t::kDownloadingStatus + package.Arquivo + t::kDownloadingStatusEnd);
    const std::string stored = storedArchive(package);
    downloadRow = journal.open(journal::tipo::download,
                               t::kDownloadAction + package.CaminhoRemoto + t::kDownloadActionEnd, stored);
    f.LimiteTempoDownload = kStallLimitSeconds;
    f.ContadorGet = 1;
    bool MesmoTamanho = false;
    const bool reuseStoredCopy = preDownloaded(state_, package);
    if (!reuseStoredCopy) MesmoTamanho = transfer_.fetch(package.CaminhoRemoto, stored);
    state_.AtualizaTempoCorrido();

    if (MesmoTamanho || reuseStoredCopy) {
      const ObtainedArchive archive = reuseStoredCopy ? ObtainedArchive::storedCopy(state_.files.hostPath(stored))
                                                      : ObtainedArchive::received(transfer_.receivedArchive());
      // Nothing is stored, backed up or deleted for an archive that is not the released one.
      const std::string digest = archiveDigest(package, archive);
      if (!package.Sha256.empty() && !sysutil::sameSha256(digest, package.Sha256)) {
        after = wrongDigest(package, digest, archive);
      } else {
        journal.close(Sucesso);
        downloadRow.reset();
        ContinuaUpdate = steps_.install(package, archive);
      }
    } else {
      after = stopRequested(state_) ? cancelledByOperator(package) : notObtained(package);
    }
  } catch (const std::exception& error) {
    // The download row is still open only when the transfer itself failed.
    if (downloadRow && journal.openRowIndex() != downloadRow) downloadRow.reset();
    if (downloadRow && net::bodyTooLarge(error)) {
      after = boundPassed(package);
    } else if (downloadRow && stopRequested(state_) && net::connectionCut(error)) {
      // Cut on purpose: nothing in it for support to look for in the network.
      after = cancelledByOperator(package);
    } else {
      state_.mErros.addEntry(t::kCopyFailed + package.CaminhoRemoto + t::kCopyFailedException + error.what());
      if (net::connectionCut(error)) {
        if (downloadRow) {
          journal.setLocalSalvamento(t::kConnectionFailedLocation);
          journal.close(Falha);
        }
        after = retryRule(package, t::kRetryConnectionFailed);
      }
    }
    ContinuaUpdate = false;  // no status text after an exception
  }
  endPackage(package);
  return after;
}

std::string PackageInstallPhase::archiveDigest(const window::PackageRecord& package, const ObtainedArchive& archive) {
  if (package.Sha256.empty()) return {};
  return sysutil::sha256HexOfFile(archive.file);
}

PackageInstallPhase::After PackageInstallPhase::wrongDigest(const window::PackageRecord& package,
                                                            const std::string& digest, const ObtainedArchive& archive) {
  state_.mErros.addEntry(t::kNotDownloaded + package.CaminhoRemoto + t::kWrongDigest + package.Sha256 +
                         t::kWrongDigestGot + digest + t::kWrongDigestEnd);
  state_.TbAndamento.setLocalSalvamento(t::kWrongDigestLocation);
  state_.TbAndamento.close(Falha);
  if (archive.preDownloaded()) {
    // A copy left by the background download is not taken again.
    std::error_code ignored;
    std::filesystem::remove(archive.file, ignored);
  }
  return retryRule(package, t::kRetryNotDownloaded);
}

PackageInstallPhase::After PackageInstallPhase::notObtained(const window::PackageRecord& package) {
  state_.mErros.addEntry(t::kNotDownloaded + package.CaminhoRemoto + t::kNotDownloadedEnd);
  state_.TbAndamento.setLocalSalvamento(t::kNotDownloadedLocation);
  state_.TbAndamento.close(Falha);
  return retryRule(package, t::kRetryNotDownloaded);
}

PackageInstallPhase::After PackageInstallPhase::boundPassed(const window::PackageRecord& package) {
  state_.mErros.addEntry(t::kNotDownloaded + package.CaminhoRemoto + t::kBoundPassed +
                         release::boundPassedText(transfer_.bound()));
  state_.TbAndamento.setLocalSalvamento(t::kBoundPassedLocation);
  state_.TbAndamento.close(Falha);
  // The same server would send the same body again.
  return After::NextRecord;
}

PackageInstallPhase::After PackageInstallPhase::cancelledByOperator(const window::PackageRecord& package) {
  state_.TbAndamento.setLocalSalvamento(window::operator_stop_texts::kCancelledByOperator);
  state_.TbAndamento.close(Falha);
  notInstalledAfterStop(package);
  return After::NextRecord;
}

void PackageInstallPhase::notInstalledAfterStop(const window::PackageRecord& package) {
  if (std::find(leftByStop_.begin(), leftByStop_.end(), package.Arquivo) == leftByStop_.end()) {
    leftByStop_.push_back(package.Arquivo);
  }
}

void PackageInstallPhase::reportPackagesLeftByStop() {
  if (leftByStop_.empty()) return;
  using window::operator_stop_texts::kNotInstalledAfterStop;
  using window::operator_stop_texts::kStoppedByOperator;
  state_.mErros.addEntry(kStoppedByOperator);
  for (const std::string& archive : leftByStop_) state_.mErros.addEntry(kNotInstalledAfterStop + archive);
}

PackageInstallPhase::After PackageInstallPhase::retryRule(const window::PackageRecord& package,
                                                          const char* questionStart) {
  // After the operator's stop no package is tried again, so nothing is asked.
  if (stopRequested(state_)) return After::NextRecord;
  if (ContadorDown < kAttemptsWithoutAsking) {
    ++ContadorDown;
    return After::SameRecordAgain;
  }
  const std::string question = questionStart + std::to_string(ContadorDown) + t::kRetryAttempts + t::kRetryBreak +
                               t::kRetryFile + package.CaminhoRemoto + t::kRetryBreak + t::kRetryQuestion;
  const auto answer = state_.show(window::questionBox(question, t::kRetryTitle));
  return answer == window::Answer::No ? After::NextRecord : After::SameRecordAgain;
}

void PackageInstallPhase::endPackage(const window::PackageRecord& package) {
  // However the package ended, its watchdog must not cut a later transfer.
  watch_.resetForNextPackage();
  transfer_.release();
  if (ContinuaUpdate) state_.controls.LbGeral.caption = package.Arquivo + t::kInstalled;
  state_.processMessages();
  state_.AtualizaTempoCorrido();
  state_.processMessages();
}

}  // namespace update
