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

constexpr int kAttempts = 3;
constexpr int kStallLimitSeconds = 45;
using script_texts::kScriptsArchiveName;

}  // namespace

void BackgroundDownload::DownloadArquivos() {
  try {
    fetchEverything();
    state_.setStatus(t::kFinished);
    notices_.announceNewVersion();
  } catch (const Exit&) {
    // The status line already says why.
  } catch (const std::exception& error) {
    // Nothing the steps expect: the phase ends as a failure exit that names it.
    state_.fields.SegundoPlano = false;
    state_.ConexaoExterna.close();
    state_.setStatus(t::kErrorPrefix + std::string(error.what()));
  }
  ending();
}

void BackgroundDownload::fetchEverything() {
  loadSettings();
  state_.cdsArquivosAtualizar.clear();
  state_.fields.ConectadoRemoto = false;
  state_.fields.BaixouScripts = false;
  state_.fields.BaixouListaArq = false;

  fetchArchiverFile("7zG.exe", window::paths::kArchiverProgram);
  fetchArchiverFile("7z.dll", window::paths::kArchiverLibrary);
  connectPortal();
  readRelease();
  fillCatalogue();

  state_.controls.BarraAtual.position = 0;
  ContadorDown = 1;
  sysutil::DeleteIECache([this] { state_.processMessages(); });
  fetchScriptsArchive();
  fetchPackages();
}

void BackgroundDownload::loadSettings() {
  if (!state_.LConfiguracoes)
    release::BuscaConfiguracoesQuelix(state_.ConexaoLocal, state_.settings.fallbackPortal, state_.LConfiguracoes);
  const window::SettingsRow row = state_.LConfiguracoes.value_or(window::SettingsRow{});
  if (sysutil::trimmed(row.FtpAtualizacoes).empty()) exit(t::kReleaseHostMissing, true);
  for (const std::string* value : {&row.ConsultaServerIP, &row.ConsultaServerUsuario, &row.ConsultaServerSenha}) {
    if (sysutil::trimmed(*value).empty()) exit(t::kPortalSettingsMissing, true);
  }
}

void BackgroundDownload::fetchArchiverFile(const std::string& name, const std::string& target) {
  if (state_.files.fileExists(target)) return;
  state_.setStatus(t::kDownloadingArchiver + name + t::kDownloadingArchiverEnd);
  sysutil::DeleteIECache([this] { state_.processMessages(); });
  // The file being there decides, below.
  const std::string url = state_.LConfiguracoes->FtpAtualizacoes + release::kReleaseFolder + name;
  static_cast<void>(release::DownloadFile(release::downloadContext(state_), url, target));
  if (!state_.files.fileExists(target)) exit(t::kArchiverMissing + name + t::kArchiverMissingEnd, true);
}

void BackgroundDownload::connectPortal() {
  try {
    release::connectToPortal(window::stepContext(state_),
                             {state_.ConexaoExterna, state_.LConfiguracoes, state_.settings},
                             state_.fields.ConectadoRemoto);
  } catch (const std::exception&) {
    // The connector's message names the account and the address: it is not shown.
    exit(t::kPortalUnreachable, true);
  }
  if (!state_.ConexaoExterna.isOpen() || !state_.fields.ConectadoRemoto) exit({}, false);
}

void BackgroundDownload::readRelease() {
  std::optional<release::ReleaseRow> row;
  try {
    row = release::readReleaseRow(state_.ConexaoExterna, state_.fields.CodigoCliente);
  } catch (const db::Error&) {
    row.reset();
  }
  if (!row) exit({}, true);
  state_.fields.ScriptsRodar = release::scriptLines(row->ScriptRodar);
  VersaoLiberado2 = row->versao_bd;
}

void BackgroundDownload::fillCatalogue() {
  bool filled = false;
  try {
    filled = release::fillCatalogueFromPortal(state_.ConexaoExterna, state_.cdsArquivosAtualizar,
                                              state_.fields.BaixouListaArq);
  } catch (const db::Error&) {
    filled = false;  // no package table on the portal
  }
  // The built-in list is for a run from the removable drive, never for this phase.
  if (!filled) exit({}, true);
  state_.fields.BaixouListaArq = true;
}

void BackgroundDownload::fetchScriptsArchive() {
  const long long installed = state_.fields.vVersaoAtual;
  if (installed >= sysutil::toInteger(VersaoLiberado2)) return;
  if (scriptsAttempts(t::kDownloadingScripts)) return;
  state_.controls.BarraAtual.position = 0;
  sysutil::DeleteIECache([this] { state_.processMessages(); });
  if (scriptsAttempts(t::kDownloadingScriptsAgain)) return;
  exit(t::kScriptsFailed, true);
}

bool BackgroundDownload::scriptsAttempts(const char* status) {
  const char* archive = window::paths::kScriptsArchive;
  const std::string url = state_.LConfiguracoes->FtpAtualizacoes + release::kReleaseFolder + kScriptsArchiveName;
  for (int attempt = 1; attempt <= kAttempts && !state_.fields.BaixouScripts; ++attempt) {
    state_.setStatus(status + std::to_string(attempt) + t::kAttemptEnd);
    if (state_.files.fileExists(archive) &&
        (state_.files.deleteFile(archive) || state_.files.ForceDeleteFile(archive))) {
      state_.wait(500ms);
    }
    if (release::DownloadFile(release::downloadContext(state_), url, archive)) {
      state_.setStatus(t::kScriptsDownloaded);
      state_.fields.BaixouScripts = true;
      state_.controls.BarraAtual.position = state_.controls.BarraAtual.maximum;
    }
  }
  return state_.fields.BaixouScripts;
}

void BackgroundDownload::fetchPackages() {
  ContadorDown = 1;
  state_.controls.BarraAtual.position = 0;
  state_.ConexaoExterna.close();
  state_.setStatus(t::kDownloadingPackages);

  auto& records = state_.cdsArquivosAtualizar.records();
  ArquivoDownload = records.empty() ? std::string() : records.front().Arquivo;
  const release::OwnPlaces ownPlaces(state_.program.executable);
  std::size_t index = 0;
  while (index < records.size()) {
    window::PackageRecord& package = records[index];
    if (package.Arquivo != ArquivoDownload) {
      ContadorDown = 1;
      ArquivoDownload = package.Arquivo;
    }
    const bool BaixarArquivo = release::preDownload(package, state_.fields, release::PackageFiles(state_.files)) &&
                               // A record that would write outside the download folder is never fetched.
                               !release::packageRecordProblem(package, ownPlaces);
    if (!BaixarArquivo || fetchPackage(package) == After::NextRecord) ++index;
  }
}

BackgroundDownload::After BackgroundDownload::fetchPackage(window::PackageRecord& package) {
  auto& f = state_.fields;
  After after = After::NextRecord;
  state_.setStatus(t::kDownloadingPackage + package.Arquivo + t::kDownloadingPackageEnd);
  try {
    f.LimiteTempoDownload = kStallLimitSeconds;
    f.ContadorGet = 1;
    const bool MesmoTamanho = transfer_.fetch(package.CaminhoRemoto, storedArchive(package));
    if (MesmoTamanho) {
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
  transfer_.release();
  return after;
}

void BackgroundDownload::storePackage(window::PackageRecord& package) {
  const std::string stored = storedArchive(package);
  if (state_.files.fileExists(stored)) {
    state_.setStatus(t::kDeleting + stored);
    static_cast<void>(state_.files.deleteFile(stored));  // the file being there decides, below
    state_.wait(500ms);
    // The old copy could not be replaced: the package stays unmarked and the run fetches it.
    if (state_.files.fileExists(stored)) return;
  }
  state_.setStatus(t::kSaving + stored);
  try {
    transfer_.keepArchive();
  } catch (const std::exception&) {
    return;  // the package stays unmarked; the run fetches it
  }
  state_.wait(500ms);
  if (state_.files.fileExists(stored)) package.Baixou2Plano = window::kTrue;
}

BackgroundDownload::After BackgroundDownload::retryWhileAttemptsLeft() {
  if (ContadorDown >= kAttempts) return After::NextRecord;
  ++ContadorDown;
  return After::SameRecordAgain;
}

void BackgroundDownload::exit(const std::string& status, bool disconnectPortal) {
  if (disconnectPortal) state_.ConexaoExterna.close();
  state_.fields.SegundoPlano = false;
  if (!status.empty()) state_.setStatus(status);
  throw Exit{};
}

void BackgroundDownload::ending() {
  auto& c = state_.controls;
  state_.view.restoreWindow();
  c.BtnFechar.visible = false;
  c.BtnAtualizar.enabled = true;
  state_.processMessages();
  writeReleaseMarker();
}

void BackgroundDownload::writeReleaseMarker() {
  const char* marker = window::paths::kReleaseMarker;
  if (state_.files.fileExists(marker)) return;
  try {
    sysutil::writeTextLines(state_.files.hostPath(marker), {t::kMarkerLine});
  } catch (const std::exception& error) {
    // The installation's "Temp" folder is missing: said as the platform's error report would.
    state_.show(window::errorBox(error.what()));
  }
}

}  // namespace update
