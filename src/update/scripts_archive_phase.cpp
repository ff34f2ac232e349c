#include "update/scripts_archive_phase.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "release/download_file.h"
#include "release/release_folder.h"
#include "sysutil/files.h"
#include "update/archive_texts.h"
#include "update/cancel_stop.h"
#include "update/database_update_phase.h"
#include "update/script_texts.h"
#include "window/installation_paths.h"

namespace update {

using release::StepResult;
using namespace std::chrono_literals;
namespace {

namespace t = script_texts;

constexpr int kDownloadAttempts = 2;
// Where 7-Zip writes the scripts before they are moved, one by one, into the download folder.
constexpr const char* kStagingFolder = "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.extraindo";

}  // namespace

StepResult ScriptsArchivePhase::run() {
  if (applies()) {
    sysutil::DeleteIECache([this] { state_.processMessages(); });
    state_.setStatus(t::kDownloadingScripts);
    if (stopRequested(state_)) {
      cancelStop(state_);
      return StepResult::Stop;
    }
    if (!obtainArchive()) {
      state_.mErros.addEntry(t::kScriptsNotDownloaded + scriptsArchiveUrl());
      return stopWithoutArchive();
    }
    const bool extracted = extractArchive();
    removeArchive(100ms);
    if (!extracted) {
      state_.TbAndamento.discardOpenRow();
      static_cast<void>(stopWithoutArchive());  // its controls, with a caption of its own
      state_.controls.LbGeral.caption = t::kScriptsExtractionFailed;
      return StepResult::Stop;
    }
    state_.AtualizaTempoCorrido();
  }
  resetForDatabaseUpdate();
  return StepResult::GoOn;
}

bool ScriptsArchivePhase::applies() const {
  return release::releaseServerSelected(state_) && databaseUpdateWanted(state_.controls, state_.fields);
}

bool ScriptsArchivePhase::obtainArchive() {
  auto& journal = state_.TbAndamento;
  journal.open(journal::tipo::download, state_.controls.LbGeral.caption, window::paths::kScriptsArchive);

  bool obtained = false;
  // Only an archive this process fetched counts (the background download, or
  // this run before): a file an earlier process left there is never trusted.
  if (state_.fields.BaixouScripts && state_.files.fileExists(window::paths::kScriptsArchive)) {
    obtained = true;
  } else {
    obtained = downloadArchive();
  }

  journal.close(obtained ? journal::situacao::Sucesso : journal::situacao::Falha);
  state_.AtualizaTempoCorrido();
  state_.wait(500ms);
  return state_.fields.BaixouScripts && state_.files.fileExists(window::paths::kScriptsArchive);
}

std::string ScriptsArchivePhase::scriptsArchiveUrl() const {
  const std::string base = state_.LConfiguracoes ? state_.LConfiguracoes->FtpAtualizacoes : std::string();
  return base + release::kReleaseFolder + t::kScriptsArchiveName;
}

bool ScriptsArchivePhase::downloadArchive() {
  for (int attempt = 1; attempt <= kDownloadAttempts; ++attempt) {
    removeArchive(500ms);
    const std::string url = scriptsArchiveUrl();
    if (release::DownloadFile(release::downloadContext(state_), url, window::paths::kScriptsArchive)) {
      state_.fields.BaixouScripts = true;
      state_.controls.BarraAtual.position = state_.controls.BarraAtual.maximum;
      state_.controls.LbGeral.caption = t::kScriptsDownloaded;
      return true;
    }
  }
  state_.controls.LbGeral.caption = t::kScriptsDownloadFailed;
  return false;
}

void ScriptsArchivePhase::removeArchive(std::chrono::milliseconds waitAfterDelete) {
  const char* archive = window::paths::kScriptsArchive;
  if (!state_.files.fileExists(archive)) return;
  if (state_.files.deleteFile(archive) || state_.files.ForceDeleteFile(archive)) state_.wait(waitAfterDelete);
}

StepResult ScriptsArchivePhase::stopWithoutArchive() {
  auto& c = state_.controls;
  c.LbGeral.caption = t::kScriptsDownloadFailed;
  state_.AtualizaTempoCorrido();
  c.PnGridAndamento.enabled = true;
  c.BtnCancelar.enabled = false;
  c.BtnAtualizar.enabled = true;
  c.BtnFechar.enabled = true;
  c.BtnSalvar.enabled = true;
  return StepResult::Stop;
}

bool ScriptsArchivePhase::extractArchive() {
  state_.setStatus(t::kExtractingScripts);
  // Whatever a cut-off run left at the staging place goes first.
  if (!state_.files.removeEntry(kStagingFolder)) {
    // Nothing is built on a leftover: its files would move in with the new scripts.
    failExtraction(t::kCannotClearStaging + std::string(kStagingFolder));
    return false;
  }
  bool extracted = false;
  try {
    extracted = extractIntoStaging() && moveScriptsIn();
  } catch (const std::exception& error) {
    state_.TbAndamento.discardOpenRow();
    state_.TbAndamento.addInstant(journal::tipo::atencao, state_.controls.LbGeral.caption,
                                  std::string(t::kErrorPrefix) + error.what(), journal::situacao::Falha);
    state_.mErros.addEntry(t::kCannotExtractScripts + std::string(window::paths::kScriptsArchive) + t::kArchiverSays +
                           archive_texts::kArchiverLabel + error.what());
  }
  static_cast<void>(state_.files.deleteTree(kStagingFolder));  // best effort: the next run clears it first
  if (!extracted) return false;
  state_.TbAndamento.addInstant(journal::tipo::rar, state_.controls.LbGeral.caption, t::kUnzipLocation,
                                journal::situacao::Sucesso);
  state_.controls.LbGeral.caption = t::kScriptsExtracted;
  state_.wait(500ms);
  return true;
}

bool ScriptsArchivePhase::extractIntoStaging() {
  const ArchiverOutcome outcome = archiver_.extractScripts(kStagingFolder);
  if (outcome.succeeded()) return true;
  failExtraction(t::kCannotExtractScripts + std::string(window::paths::kScriptsArchive) + t::kArchiverSays +
                 outcome.message);
  return false;
}

// Each script arrives whole or not at all: a rename within the folder. A few
// hundred of them take long enough to be seen: the window is repainted between
// batches (painting only: nothing may act in the middle of the move).
bool ScriptsArchivePhase::moveScriptsIn() {
  constexpr int kMovesBetweenRepaints = 20;
  int moved = 0;
  std::error_code error;
  const auto staging = state_.files.hostPath(kStagingFolder);
  for (std::filesystem::directory_iterator it(staging, error), end; !error && it != end; it.increment(error)) {
    if (++moved % kMovesBetweenRepaints == 0) state_.view.repaintOnly();
    const std::string name = it->path().filename().string();
    const std::string target = window::paths::kDownloadFolder + name;
    // A folder that stays makes the move below fail and say so.
    if (state_.files.directoryExists(target)) static_cast<void>(state_.files.deleteTree(target));
    if (!state_.files.moveFile(std::string(kStagingFolder) + "\\" + name, target, true)) {
      failExtraction(t::kCannotMoveScript + target);
      return false;
    }
  }
  return true;
}

void ScriptsArchivePhase::failExtraction(const std::string& entry) {
  state_.TbAndamento.addInstant(journal::tipo::rar, state_.controls.LbGeral.caption, t::kUnzipLocation,
                                journal::situacao::Falha);
  state_.mErros.addEntry(entry);
}

void ScriptsArchivePhase::resetForDatabaseUpdate() {
  state_.TbAndamento.discardOpenRow();
  state_.controls.BarraAtual.position = 0;
  state_.fields.vPathBuscar.clear();
}

}  // namespace update
