/*
 * Downloads an update's files ahead of its installation: the archiver, the scripts archive and the
 * packages. DownloadArquivos runs the steps of fetchEverything in order, and they hand their
 * results on through context_, run_.fields and trust_. A step that cannot go on calls exit, which
 * throws past the remaining steps, whereas a failed package is passed over and stays unmarked.
 * After success, Exit or a standard exception alike, ending gives the window back.
 */
#include "update/background_download.h"

#include <chrono>
#include <exception>

#include "db/error.h"
#include "net/http_error.h"
#include "release/catalogue_filling.h"
#include "release/download_file.h"
#include "release/package_eligibility.h"
#include "release/package_files.h"
#include "release/package_safety.h"
#include "release/portal_connection.h"
#include "release/release_folder.h"
#include "release/release_row.h"
#include "release/release_verification.h"
#include "release/trust_texts.h"
#include "release/system_settings.h"
#include "sysutil/files.h"
#include "sysutil/text_file.h"
#include "sysutil/text_helpers.h"
#include "update/background_texts.h"
#include "update/package_install_texts.h"
#include "update/package_paths.h"
#include "update/script_texts.h"
#include "window/installation_paths.h"
#include "window/message_boxes.h"

namespace update {
namespace {

namespace t = background_texts;
using namespace std::chrono_literals;

// Bounds both the loop of scriptsAttempts and the package counter ContadorDown.
constexpr int kAttempts = 3;
constexpr int kStallLimitSeconds = 45;
using script_texts::kScriptsArchiveName;

}  // namespace

void BackgroundDownload::DownloadArquivos() {
  try {
    fetchEverything();
    step_.setStatus(t::kFinished);
    notices_.announceNewVersion();
  } catch (const Exit&) {
    // The status line already says why.
  } catch (const std::exception& error) {
    // Nothing the steps expect: the phase ends as a failure exit that names it.
    run_.fields.SegundoPlano = false;
    context_.ConexaoExterna.close();
    step_.setStatus(t::kErrorPrefix + std::string(error.what()));
  }
  ending();
}

// The order matters: the settings give the release host, verifyRelease fills the trust_ that the
// later downloads are checked against, and the portal must be connected before the release row and
// the catalogue are read from it.
void BackgroundDownload::fetchEverything() {
  loadSettings();
  context_.cdsArquivosAtualizar.clear();
  run_.fields.ConectadoRemoto = false;
  run_.fields.BaixouScripts = false;
  // These flags steer later steps: a BaixouScripts left true, for instance, would make
  // scriptsAttempts report success without fetching.
  run_.fields.BaixouListaArq = false;

  verifyRelease();
  fetchArchiverFile("7zG.exe", window::paths::kArchiverProgram);
  fetchArchiverFile("7z.dll", window::paths::kArchiverLibrary);
  connectPortal();
  readRelease();
  fillCatalogue();

  run_.controls.BarraAtual.position = 0;
  ContadorDown = 1;
  sysutil::DeleteIECache([this] { step_.pump.processMessages(); });
  fetchScriptsArchive();
  fetchPackages();
}

void BackgroundDownload::loadSettings() {
  // Settings already read are used as they are.
  if (!context_.LConfiguracoes)
    release::BuscaConfiguracoesQuelix(context_.ConexaoLocal, context_.settings.fallbackPortal, context_.LConfiguracoes);
  // A missing row is checked as a default one, so the tests below need no case of their own for
  // it.
  const window::SettingsRow row = context_.LConfiguracoes.value_or(window::SettingsRow{});
  if (sysutil::trimmed(row.FtpAtualizacoes).empty()) exit(t::kReleaseHostMissing, true);
  for (const std::string* value : {&row.ConsultaServerIP, &row.ConsultaServerUsuario, &row.ConsultaServerSenha}) {
    if (sysutil::trimmed(*value).empty()) exit(t::kPortalSettingsMissing, true);
  }
}

void BackgroundDownload::verifyRelease() {
  const release::VerificationContext verification{step_.files, context_.download.IdHTTP1, context_.settings,
                                                  context_.program};
  release::ReleaseVerdict verdict =
      release::verifyServerRelease(verification, context_.LConfiguracoes->FtpAtualizacoes);
  // Without a trust there is nothing to check downloads against, so the phase ends before the
  // first one.
  if (!verdict.trust) exit(release::trust_texts::kReleaseRefused + verdict.refusal, true);
  trust_ = std::move(*verdict.trust);
}

// A file already at the target is taken as it is, so this downloads only what the installation
// lacks. A refused or missing file ends the whole phase.
void BackgroundDownload::fetchArchiverFile(const std::string& name, const std::string& target) {
  if (step_.files.fileExists(target)) return;
  step_.setStatus(t::kDownloadingArchiver + name + t::kDownloadingArchiverEnd);
  sysutil::DeleteIECache([this] { step_.pump.processMessages(); });
  // The file being there decides, below.
  const std::string url = context_.LConfiguracoes->FtpAtualizacoes + release::kReleaseFolder + name;
  std::string refusal;
  static_cast<void>(release::fetchReleaseFile(context_.download, trust_, url, target, refusal));
  if (!refusal.empty()) exit(release::refusedFileEntry(url, refusal), true);
  if (!step_.files.fileExists(target)) exit(t::kArchiverMissing + name + t::kArchiverMissingEnd, true);
}

void BackgroundDownload::connectPortal() {
  try {
    release::connectToPortal(step_, context_.portal(), run_.fields.ConectadoRemoto);
  } catch (const std::exception&) {
    // The connector's message names the account and the address: it is not shown.
    exit(t::kPortalUnreachable, true);
  }
  // The connector can also return without a connection and without throwing; the empty text then
  // leaves the status line as it stands.
  if (!context_.ConexaoExterna.isOpen() || !run_.fields.ConectadoRemoto) exit({}, false);
}

void BackgroundDownload::readRelease() {
  std::optional<release::ReleaseRow> row;
  try {
    row = release::readReleaseRow(context_.ConexaoExterna, run_.fields.CodigoCliente);
  } catch (const db::Error&) {
    // A failed query counts as a missing row, and both end the phase below.
    row.reset();
  }
  if (!row) exit({}, true);
  run_.fields.ScriptsRodar = release::scriptLines(row->ScriptRodar);
  // Kept as text; fetchScriptsArchive converts it to compare it with the installed version.
  VersaoLiberado2 = row->versao_bd;
}

void BackgroundDownload::fillCatalogue() {
  bool filled = false;
  try {
    filled = release::fillCatalogueFromPortal(context_.ConexaoExterna, context_.cdsArquivosAtualizar,
                                              run_.fields.BaixouListaArq);
  } catch (const db::Error&) {
    filled = false;  // no package table on the portal
  }
  // The built-in list is for a run from the removable drive, never for this phase.
  if (!filled) exit({}, true);
  run_.fields.BaixouListaArq = true;
}

// Fetches the scripts only when the release is newer: installed 120 against released 120 returns
// at once, against 125 it downloads. Two rounds of scriptsAttempts give up to six tries, with the
// cache cleared in between.
void BackgroundDownload::fetchScriptsArchive() {
  const long long installed = run_.fields.vVersaoAtual;
  if (installed >= sysutil::toInteger(VersaoLiberado2)) return;
  if (scriptsAttempts(t::kDownloadingScripts)) return;
  run_.controls.BarraAtual.position = 0;
  sysutil::DeleteIECache([this] { step_.pump.processMessages(); });
  if (scriptsAttempts(t::kDownloadingScriptsAgain)) return;
  exit(t::kScriptsFailed, true);
}

// One round of up to three tries. The result is the shared BaixouScripts flag, which also ends the
// loop after a success.
bool BackgroundDownload::scriptsAttempts(const char* status) {
  const char* archive = window::paths::kScriptsArchive;
  const std::string url = context_.LConfiguracoes->FtpAtualizacoes + release::kReleaseFolder + kScriptsArchiveName;
  for (int attempt = 1; attempt <= kAttempts && !run_.fields.BaixouScripts; ++attempt) {
    step_.setStatus(status + std::to_string(attempt) + t::kAttemptEnd);
    // An older copy is removed before each try; the forced deletion runs only when the plain one
    // fails.
    if (step_.files.fileExists(archive) && (step_.files.deleteFile(archive) || step_.files.ForceDeleteFile(archive))) {
      step_.wait(500ms);
    }
    std::string refusal;
    const bool fetched = release::fetchReleaseFile(context_.download, trust_, url, archive, refusal);
    // Not the maker's: the run fetches it again and refuses it where the operator sees it.
    if (!refusal.empty()) exit(release::refusedFileEntry(url, refusal), true);
    if (fetched) {
      step_.setStatus(t::kScriptsDownloaded);
      run_.fields.BaixouScripts = true;
      run_.controls.BarraAtual.position = run_.controls.BarraAtual.maximum;
    }
  }
  return run_.fields.BaixouScripts;
}

void BackgroundDownload::fetchPackages() {
  ContadorDown = 1;
  run_.controls.BarraAtual.position = 0;
  // The catalogue is already in memory, so the portal connection is not held through the
  // downloads.
  context_.ConexaoExterna.close();
  step_.setStatus(t::kDownloadingPackages);

  auto& records = context_.cdsArquivosAtualizar.records();
  // Starting with the first record's name keeps the loop from seeing a change of archive there.
  ArquivoDownload = records.empty() ? std::string() : records.front().Arquivo;
  const release::OwnPlaces ownPlaces(context_.program.executable);
  std::size_t index = 0;
  while (index < records.size()) {
    window::PackageRecord& package = records[index];
    // The tries are counted per archive name, so neighbouring records with the same Arquivo share
    // one count.
    if (package.Arquivo != ArquivoDownload) {
      ContadorDown = 1;
      ArquivoDownload = package.Arquivo;
    }
    const bool BaixarArquivo = release::preDownload(package, run_.fields, release::PackageFiles(step_.files)) &&
                               // A record that would write outside the download folder is never fetched.
                               !release::packageRecordProblem(package, ownPlaces);
    // The index stays only when fetchPackage asks for the same record again; preDownload then
    // judges that record afresh.
    if (!BaixarArquivo || fetchPackage(package) == After::NextRecord) ++index;
  }
}

// Makes one transfer for one record and tells the loop whether to repeat it. A wrong size or a cut
// connection uses up a try; a refused archive or another error moves on to the next record.
BackgroundDownload::After BackgroundDownload::fetchPackage(window::PackageRecord& package) {
  auto& f = run_.fields;
  After after = After::NextRecord;
  step_.setStatus(t::kDownloadingPackage + package.Arquivo + t::kDownloadingPackageEnd);
  try {
    f.LimiteTempoDownload = kStallLimitSeconds;
    f.ContadorGet = 1;
    const release::ManifestFile* signedEntry =
        trust_.entry(release::releaseFileName(package.CaminhoRemoto, context_.LConfiguracoes->FtpAtualizacoes));
    // An archive the maker did not sign is not fetched, nor kept: the run refuses it where the operator sees it.
    if (trust_.verifying() && signedEntry == nullptr) return After::NextRecord;
    // The signed size is what the transfer must match; without an entry, possible here only when
    // trust_ is not verifying, no size is given.
    const bool MesmoTamanho =
        transfer_.fetch(package.CaminhoRemoto, storedArchive(package),
                        signedEntry ? std::optional<std::int64_t>(signedEntry->size) : std::nullopt);
    // The check reads the part file, before storePackage can give it the stored name or delete the
    // older copy.
    if (MesmoTamanho && trust_.refusalOf(transfer_.receivedArchive().partPath(), signedEntry)) {
      after = After::NextRecord;
    } else if (MesmoTamanho) {
      storePackage(package);
    } else {
      after = retryWhileAttemptsLeft();
    }
  } catch (const std::exception& error) {
    if (net::connectionCut(error)) after = retryWhileAttemptsLeft();
  }
  // However the package ended, its watchdog must not cut a later transfer.
  watch_.resetForNextPackage();
  f.FBytesToTransfer = 0;
  // Must follow storePackage, which still needs the received archive.
  transfer_.release();
  return after;
}

// Swaps the received archive in for an older copy. Baixou2Plano is set only at the very end, so
// each early return leaves the record unmarked.
void BackgroundDownload::storePackage(window::PackageRecord& package) {
  const std::string stored = storedArchive(package);
  if (step_.files.fileExists(stored)) {
    step_.setStatus(t::kDeleting + stored);
    static_cast<void>(step_.files.deleteFile(stored));  // the file being there decides, below
    step_.wait(500ms);
    // The old copy could not be replaced: the package stays unmarked and the run fetches it.
    if (step_.files.fileExists(stored)) return;
  }
  step_.setStatus(t::kSaving + stored);
  try {
    transfer_.keepArchive();
  } catch (const std::exception&) {
    return;  // the package stays unmarked; the run fetches it
  }
  step_.wait(500ms);
  // The mark rests on the file being there under its stored name, not on keepArchive having
  // returned.
  if (step_.files.fileExists(stored)) package.Baixou2Plano = window::kTrue;
}

// ContadorDown starts at 1 and counts the current try: failures at 1 and 2 raise it and repeat the
// record, a failure at 3 moves on, so three transfers in all.
BackgroundDownload::After BackgroundDownload::retryWhileAttemptsLeft() {
  if (ContadorDown >= kAttempts) return After::NextRecord;
  ++ContadorDown;
  return After::SameRecordAgain;
}

// Ends the phase from within a step. It does not return, so callers may rely on the condition they
// tested before it; DownloadArquivos catches the Exit.
void BackgroundDownload::exit(const std::string& status, bool disconnectPortal) {
  if (disconnectPortal) context_.ConexaoExterna.close();
  run_.fields.SegundoPlano = false;
  if (!status.empty()) step_.setStatus(status);
  throw Exit{};
}

// Runs after failures too, so the update button comes back and the operator can start the run by
// hand.
void BackgroundDownload::ending() {
  auto& c = run_.controls;
  run_.view.restoreWindow();
  c.BtnFechar.visible = false;
  c.BtnAtualizar.enabled = true;
  step_.pump.processMessages();
  writeReleaseMarker();
}

// Written once: a marker already there is left untouched. A failure to write it is shown in a box
// and goes no further, as ending runs outside the try block of DownloadArquivos.
void BackgroundDownload::writeReleaseMarker() {
  const char* marker = window::paths::kReleaseMarker;
  if (step_.files.fileExists(marker)) return;
  try {
    sysutil::writeTextLines(step_.files.hostPath(marker), {t::kMarkerLine});
  } catch (const std::exception& error) {
    // The installation's "Temp" folder is missing: said as the platform's error report would.
    run_.view.showMessage(window::errorBox(error.what()));
  }
}

}  // namespace update
