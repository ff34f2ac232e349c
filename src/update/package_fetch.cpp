#include "update/package_fetch.h"

#include <exception>
#include <filesystem>
#include <optional>

#include "journal/journal_row.h"
#include "net/http_error.h"
#include "release/package_eligibility.h"
#include "release/package_files.h"
#include "release/package_safety.h"
#include "release/transfer_bound.h"
#include "release/trust_texts.h"
#include "sysutil/sha256.h"
#include "update/archive_store.h"
#include "update/package_install_texts.h"
#include "update/package_paths.h"
#include "update/run_texts.h"
#include "window/message_boxes.h"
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
bool preDownloaded(const window::Fields& fields, const sysutil::Files& files, const window::PackageRecord& package) {
  return fields.SegundoPlano && package.Baixou2Plano == window::kTrue && files.fileExists(storedArchive(package));
}

}  // namespace

FetchedPackages PackageFetch::run() {
  phase_.BtnCancelar.enabled = true;
  ContadorDown = 1;
  step_.setStatus(texts::kDownloadingPackages);

  auto& records = phase_.cdsArquivosAtualizar.records();
  ArquivoDownload = records.empty() ? std::string() : records.front().Arquivo;
  const release::OwnPlaces ownPlaces(phase_.program.executable);
  std::size_t index = 0;
  while (index < records.size()) {
    const window::PackageRecord package = records[index];
    if (!selected(package, ownPlaces)) {
      ++index;
      continue;
    }
    if (fetchPackage(index, package) == After::NextRecord) ++index;
  }
  return fetched_;
}

// The same choice as the install's, without its entries: a record refused
// here is refused, and said so, by the install.
bool PackageFetch::selected(const window::PackageRecord& package, const release::OwnPlaces& ownPlaces) {
  if (package.Arquivo != ArquivoDownload) {
    ContadorDown = 1;
    ArquivoDownload = package.Arquivo;
  }
  const release::PackageFiles files(step_.files);
  return release::installFromReleaseServer(package, phase_.fields, files) &&
         !release::packageRecordProblem(package, ownPlaces);
}

PackageFetch::After PackageFetch::fetchPackage(std::size_t index, const window::PackageRecord& package) {
  auto& f = phase_.fields;
  auto& journal = step_.TbAndamento;
  After after = After::NextRecord;
  bool stored = false;
  std::optional<std::size_t> downloadRow;
  // With the maker's key, the manifest's entry: the size a body may reach, the archive it must be.
  const release::ManifestFile* signedEntry = trust_.entry(
      release::releaseFileName(package.CaminhoRemoto, LConfiguracoes_ ? LConfiguracoes_->FtpAtualizacoes : ""));
  try {
    step_.setStatus(t::kDownloadingStatus + package.Arquivo + t::kDownloadingStatusEnd);
    const std::string target = storedArchive(package);
    downloadRow = journal.open(journal::tipo::download,
                               t::kDownloadAction + package.CaminhoRemoto + t::kDownloadActionEnd, target);
    f.LimiteTempoDownload = kStallLimitSeconds;
    f.ContadorGet = 1;
    if (trust_.verifying() && signedEntry == nullptr) {
      after = refused(package, release::trust_texts::kNotListed);
    } else {
      after = obtainAndStore(package, signedEntry, stored);
    }
  } catch (const std::exception& error) {
    // The download row is still open only when the transfer itself failed.
    if (downloadRow && journal.openRowIndex() != downloadRow) downloadRow.reset();
    if (downloadRow && net::bodyTooLarge(error) &&
        transfer_.bound().source == release::TransferBound::Source::SignedSize) {
      after = refused(package, release::boundPassedText(transfer_.bound()));
    } else if (downloadRow && net::bodyTooLarge(error)) {
      after = boundPassed(package);
    } else if (downloadRow && window::stopRequested(phase_.fields) && net::connectionCut(error)) {
      // Cut on purpose: nothing in it for support to look for in the network.
      after = cancelledByOperator();
    } else {
      step_.mErros.addEntry(t::kCopyFailed + package.CaminhoRemoto + t::kCopyFailedException + error.what());
      if (net::connectionCut(error)) {
        if (downloadRow) {
          journal.setLocalSalvamento(t::kConnectionFailedLocation);
          journal.close(Falha);
        }
        after = retryRule(package, t::kRetryConnectionFailed);
      }
    }
  }
  if (stored) {
    fetched_.stored(index);
  } else if (after == After::NextRecord && !window::stopRequested(phase_.fields)) {
    fetched_.failed(package.Arquivo);
  }
  endPackage();
  return after;
}

std::string PackageFetch::archiveDigest(const window::PackageRecord& package, const ObtainedArchive& archive) {
  if (package.Sha256.empty()) return {};
  return sysutil::sha256HexOfFile(archive.file);
}

PackageFetch::After PackageFetch::wrongDigest(const window::PackageRecord& package, const std::string& digest,
                                              const ObtainedArchive& archive) {
  step_.mErros.addEntry(t::kNotDownloaded + package.CaminhoRemoto + t::kWrongDigest + package.Sha256 +
                        t::kWrongDigestGot + digest + t::kWrongDigestEnd);
  step_.TbAndamento.setLocalSalvamento(t::kWrongDigestLocation);
  step_.TbAndamento.close(Falha);
  if (archive.preDownloaded()) {
    // A copy left by the background download is not taken again.
    std::error_code ignored;
    std::filesystem::remove(archive.file, ignored);
  }
  return retryRule(package, t::kRetryNotDownloaded);
}

PackageFetch::After PackageFetch::obtainAndStore(const window::PackageRecord& package,
                                                 const release::ManifestFile* signedEntry, bool& stored) {
  const std::string target = storedArchive(package);
  bool MesmoTamanho = false;
  const bool reuseStoredCopy = preDownloaded(phase_.fields, step_.files, package);
  if (!reuseStoredCopy) {
    MesmoTamanho = transfer_.fetch(package.CaminhoRemoto, target,
                                   signedEntry ? std::optional<std::int64_t>(signedEntry->size) : std::nullopt);
  }
  step_.AtualizaTempoCorrido();
  if (!MesmoTamanho && !reuseStoredCopy) {
    return window::stopRequested(phase_.fields) ? cancelledByOperator() : notObtained(package);
  }
  const ObtainedArchive archive = reuseStoredCopy ? ObtainedArchive::storedCopy(step_.files.hostPath(target))
                                                  : ObtainedArchive::received(transfer_.receivedArchive());
  // Nothing is stored for an archive that is not the released one.
  const std::string digest = archiveDigest(package, archive);
  if (!package.Sha256.empty() && !sysutil::sameSha256(digest, package.Sha256)) {
    return wrongDigest(package, digest, archive);
  }
  if (const auto notSigned = trust_.refusalOf(archive.file, signedEntry)) {
    return archive.preDownloaded() ? staleCopy(archive) : refused(package, *notSigned);
  }
  step_.TbAndamento.close(Sucesso);
  stored = storeObtainedArchive(step_, package, archive);
  return After::NextRecord;
}

PackageFetch::After PackageFetch::refused(const window::PackageRecord& package, const std::string& reason) {
  const std::string entry = release::refusedFileEntry(package.CaminhoRemoto, reason);
  step_.mErros.addEntry(entry);
  step_.TbAndamento.setLocalSalvamento(release::trust_texts::kFileRefusedLocation);
  step_.TbAndamento.close(Falha);
  view_.showMessage(window::errorBox(entry));
  return After::NextRecord;
}

// The background pre-download stored an archive that is not the one this
// release signed (a newer release came since): it goes, and is fetched anew.
PackageFetch::After PackageFetch::staleCopy(const ObtainedArchive& archive) {
  step_.TbAndamento.setLocalSalvamento(release::trust_texts::kFileRefusedLocation);
  step_.TbAndamento.close(Falha);
  std::error_code ignored;
  std::filesystem::remove(archive.file, ignored);
  return After::SameRecordAgain;
}

PackageFetch::After PackageFetch::notObtained(const window::PackageRecord& package) {
  step_.mErros.addEntry(t::kNotDownloaded + package.CaminhoRemoto + t::kNotDownloadedEnd);
  step_.TbAndamento.setLocalSalvamento(t::kNotDownloadedLocation);
  step_.TbAndamento.close(Falha);
  return retryRule(package, t::kRetryNotDownloaded);
}

PackageFetch::After PackageFetch::boundPassed(const window::PackageRecord& package) {
  step_.mErros.addEntry(t::kNotDownloaded + package.CaminhoRemoto + t::kBoundPassed +
                        release::boundPassedText(transfer_.bound()));
  step_.TbAndamento.setLocalSalvamento(t::kBoundPassedLocation);
  step_.TbAndamento.close(Falha);
  // The same server would send the same body again.
  return After::NextRecord;
}

PackageFetch::After PackageFetch::cancelledByOperator() {
  step_.TbAndamento.setLocalSalvamento(window::operator_stop_texts::kCancelledByOperator);
  step_.TbAndamento.close(Falha);
  return After::NextRecord;
}

PackageFetch::After PackageFetch::retryRule(const window::PackageRecord& package, const char* questionStart) {
  // After the operator's stop no package is tried again, so nothing is asked.
  if (window::stopRequested(phase_.fields)) return After::NextRecord;
  if (ContadorDown < kAttemptsWithoutAsking) {
    ++ContadorDown;
    return After::SameRecordAgain;
  }
  const std::string question = questionStart + std::to_string(ContadorDown) + t::kRetryAttempts + t::kRetryBreak +
                               t::kRetryFile + package.CaminhoRemoto + t::kRetryBreak + t::kRetryQuestion;
  const auto answer = view_.showMessage(window::questionBox(question, t::kRetryTitle));
  return answer == window::Answer::No ? After::NextRecord : After::SameRecordAgain;
}

void PackageFetch::endPackage() {
  // However the package ended, its watchdog must not cut a later transfer.
  watch_.resetForNextPackage();
  transfer_.release();
  step_.pump.processMessages();
  step_.AtualizaTempoCorrido();
  step_.pump.processMessages();
}

}  // namespace update
