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
#include "update/release_trust_step.h"
#include "update/script_texts.h"
#include "window/installation_paths.h"
#include "window/operator_stop_texts.h"

namespace update {

using release::StepResult;
using namespace std::chrono_literals;
namespace {

namespace t = script_texts;

constexpr int kDownloadAttempts = 2;
// Where 7-Zip writes the scripts before they are moved, one by one, into the download folder.
constexpr const char* kStagingFolder = "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.extraindo";

}  // namespace

StepResult ScriptsArchivePhase::fetchAndExtract() {
  if (!applies()) return StepResult::GoOn;
  sysutil::DeleteIECache(step_.pump.processMessages);
  step_.setStatus(t::kDownloadingScripts);
  if (window::stopRequested(run_.fields)) {
    cancelStop(run_);
    return StepResult::Stop;
  }
  if (!obtainArchive()) {
    if (window::stopRequested(run_.fields)) {
      // The operator cut the transfer: nothing more is fetched, and the stop says why.
      cancelStop(run_);
      return StepResult::Stop;
    }
    if (refusal_.empty()) {
      step_.mErros.addEntry(t::kScriptsNotDownloaded + scriptsArchiveUrl());
    } else {
      tellRefusedFile(run_, scriptsArchiveUrl(), refusal_);
    }
    return stopWithoutArchive();
  }
  const bool extracted = extractArchive();
  removeArchive(100ms);
  if (!extracted) {
    step_.TbAndamento.discardOpenRow();
    static_cast<void>(stopWithoutArchive());  // its controls, with a caption of its own
    run_.controls.LbGeral.caption = t::kScriptsExtractionFailed;
    return StepResult::Stop;
  }
  step_.AtualizaTempoCorrido();
  return StepResult::GoOn;
}

StepResult ScriptsArchivePhase::beforeDatabaseUpdate() {
  if (applies() && window::stopRequested(run_.fields)) {
    cancelStop(run_);
    return StepResult::Stop;
  }
  resetForDatabaseUpdate();
  return StepResult::GoOn;
}

bool ScriptsArchivePhase::applies() const {
  return release::releaseServerSelected(run_.controls) && databaseUpdateWanted(run_.controls, run_.fields);
}

bool ScriptsArchivePhase::obtainArchive() {
  auto& journal = step_.TbAndamento;
  journal.open(journal::tipo::download, run_.controls.LbGeral.caption, window::paths::kScriptsArchive);

  bool obtained = false;
  // Only an archive this process fetched counts (the background download, or
  // this run before): a file an earlier process left there is never trusted.
  // With the maker's key, the one the background stored must still be the
  // signed one (a newer release may have come since): otherwise it is fetched anew.
  if (run_.fields.BaixouScripts && step_.files.fileExists(window::paths::kScriptsArchive) &&
      !trust_.refusalOf(step_.files.hostPath(window::paths::kScriptsArchive),
                        release::releaseFileName(scriptsArchiveUrl(), releaseServer()))) {
    obtained = true;
  } else {
    run_.fields.BaixouScripts = false;
    obtained = downloadArchive();
  }

  if (!obtained && window::stopRequested(run_.fields)) {
    journal.setLocalSalvamento(window::operator_stop_texts::kCancelledByOperator);
  }
  journal.close(obtained ? journal::situacao::Sucesso : journal::situacao::Falha);
  step_.AtualizaTempoCorrido();
  step_.wait(500ms);
  return run_.fields.BaixouScripts && step_.files.fileExists(window::paths::kScriptsArchive);
}

std::string ScriptsArchivePhase::releaseServer() const {
  return context_.download.LConfiguracoes ? context_.download.LConfiguracoes->FtpAtualizacoes : std::string();
}

std::string ScriptsArchivePhase::scriptsArchiveUrl() const {
  return releaseServer() + release::kReleaseFolder + t::kScriptsArchiveName;
}

bool ScriptsArchivePhase::downloadArchive() {
  for (int attempt = 1; attempt <= kDownloadAttempts && !window::stopRequested(run_.fields); ++attempt) {
    removeArchive(500ms);
    const std::string url = scriptsArchiveUrl();
    const bool fetched =
        release::fetchReleaseFile(context_.download, trust_, url, window::paths::kScriptsArchive, refusal_);
    // Not the maker's: the same server would send the same archive again.
    if (!refusal_.empty()) break;
    if (fetched) {
      run_.fields.BaixouScripts = true;
      run_.controls.BarraAtual.position = run_.controls.BarraAtual.maximum;
      run_.controls.LbGeral.caption = t::kScriptsDownloaded;
      return true;
    }
  }
  run_.controls.LbGeral.caption = t::kScriptsDownloadFailed;
  return false;
}

void ScriptsArchivePhase::removeArchive(std::chrono::milliseconds waitAfterDelete) {
  const char* archive = window::paths::kScriptsArchive;
  if (!step_.files.fileExists(archive)) return;
  if (step_.files.deleteFile(archive) || step_.files.ForceDeleteFile(archive)) step_.wait(waitAfterDelete);
}

StepResult ScriptsArchivePhase::stopWithoutArchive() {
  auto& c = run_.controls;
  c.LbGeral.caption = t::kScriptsDownloadFailed;
  step_.AtualizaTempoCorrido();
  c.PnGridAndamento.enabled = true;
  c.BtnParar.visible = false;
  c.BtnCancelar.enabled = false;
  c.BtnAtualizar.enabled = true;
  c.BtnFechar.enabled = true;
  c.BtnSalvar.enabled = true;
  return StepResult::Stop;
}

bool ScriptsArchivePhase::extractArchive() {
  step_.setStatus(t::kExtractingScripts);
  // Whatever a cut-off run left at the staging place goes first.
  if (!step_.files.removeEntry(kStagingFolder)) {
    // Nothing is built on a leftover: its files would move in with the new scripts.
    failExtraction(t::kCannotClearStaging + std::string(kStagingFolder));
    return false;
  }
  bool extracted = false;
  try {
    extracted = extractIntoStaging() && moveScriptsIn();
  } catch (const std::exception& error) {
    step_.TbAndamento.discardOpenRow();
    step_.TbAndamento.addInstant(journal::tipo::atencao, run_.controls.LbGeral.caption,
                                 std::string(t::kErrorPrefix) + error.what(), journal::situacao::Falha);
    step_.mErros.addEntry(t::kCannotExtractScripts + std::string(window::paths::kScriptsArchive) + t::kArchiverSays +
                          archive_texts::kArchiverLabel + error.what());
  }
  static_cast<void>(step_.files.deleteTree(kStagingFolder));  // best effort: the next run clears it first
  if (!extracted) return false;
  step_.TbAndamento.addInstant(journal::tipo::rar, run_.controls.LbGeral.caption, t::kUnzipLocation,
                               journal::situacao::Sucesso);
  run_.controls.LbGeral.caption = t::kScriptsExtracted;
  step_.wait(500ms);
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
  const auto staging = step_.files.hostPath(kStagingFolder);
  for (std::filesystem::directory_iterator it(staging, error), end; !error && it != end; it.increment(error)) {
    if (++moved % kMovesBetweenRepaints == 0) run_.view.repaintOnly();
    const std::string name = it->path().filename().string();
    const std::string target = window::paths::kDownloadFolder + name;
    // A folder that stays makes the move below fail and say so.
    if (step_.files.directoryExists(target)) static_cast<void>(step_.files.deleteTree(target));
    if (!step_.files.moveFile(std::string(kStagingFolder) + "\\" + name, target, true)) {
      failExtraction(t::kCannotMoveScript + target);
      return false;
    }
  }
  return true;
}

void ScriptsArchivePhase::failExtraction(const std::string& entry) {
  step_.TbAndamento.addInstant(journal::tipo::rar, run_.controls.LbGeral.caption, t::kUnzipLocation,
                               journal::situacao::Falha);
  step_.mErros.addEntry(entry);
}

void ScriptsArchivePhase::resetForDatabaseUpdate() {
  step_.TbAndamento.discardOpenRow();
  run_.controls.BarraAtual.position = 0;
  run_.fields.vPathBuscar.clear();
}

}  // namespace update
