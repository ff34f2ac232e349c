/*
 * Carries an update run through the checks and steps that come before its main work, all on one
 * shared window state. Steps that can stop the run return a StepResult, and a stop is explained
 * through tellStop or stopWithError, except where the operator declines in confirmVersion. reset
 * has to come first, because it empties lists and marks that later steps use. checkSettings must
 * pass before fetchArchiver, which builds its download address from the settings row. Rows left
 * for the next run are shown by reset and given up in showRunControls.
 */
#include "update/run_preparation.h"

#include "release/background_results.h"
#include "release/download_file.h"
#include "release/drive_scripts.h"
#include "release/release_folder.h"
#include "release/system_settings.h"
#include "sysutil/command.h"
#include "sysutil/files.h"
#include "sysutil/text_helpers.h"
#include "update/run_texts.h"
#include "window/installation_paths.h"
#include "window/terminal_role.h"

namespace update {

using release::StepResult;

StepResult RunPreparation::reset() {
  auto& c = state_.controls;
  auto& f = state_.fields;
  c.PageControl1 = window::Page::TsAndamento;
  f.vCancelar = 0;
  state_.timers.TimerBalao.enabled = false;
  state_.timers.TimerPanelAviso.enabled = false;
  c.img01.visible = false;
  c.PnAvisoClique.visible = false;
  f.JaMostrou = false;
  c.BtnAtualizar.fontColor = window::FontColor::Blue;
  state_.processMessages();
  // The list is this run's from here on: a stop before the suite is closed says why in it too.
  state_.mErros.clear();
  addDeferredEntries();

  // A closed database stops the run before the tables, marks and journal below are touched, so
  // those keep their earlier contents, while the error list already belongs to this run.
  if (!state_.ConexaoLocal.isOpen()) {
    tellStop(texts::kLocalDatabaseClosed);
    return StepResult::Stop;
  }

  // A run started after the background pre-download keeps what it built.
  if (!release::backgroundResultsKept(f)) {
    // The catalogue and its marks are reset together, so that no mark speaks for a list or scripts
    // this run has not obtained.
    f.SegundoPlano = false;
    state_.cdsArquivosAtualizar.clear();
    f.BaixouListaArq = false;
    f.BaixouScripts = false;
  }
  state_.cdsProgramasReAbrir.clear();
  f.ConectadoRemoto = false;
  f.VersaoLiberado.clear();
  c.LbTempo.caption = "00:00";
  state_.TbAndamento.clear();
  // Kept until the run's error list starts, so a run that stops before shows them again.
  for (const auto& row : state_.rowsForNextRun) {
    state_.TbAndamento.addInstant(row.Tipo, row.AcaoExecutada, row.LocalSalvamento, row.Situacao);
  }
  return StepResult::GoOn;
}

StepResult RunPreparation::checkRemovableDrive() {
  if (release::releaseServerSelected(state_.controls)) return StepResult::GoOn;
  auto& c = state_.controls;
  // Both stops below leave the window set to the server, so the next attempt does not fail on the
  // same drive.
  const auto selectServerMode = [&] {
    c.RbBuscaServidorZoz.checked = true;
    c.RbBuscaUnidadeLocal.checked = false;
  };
  // The marker file lifts the ban on "C:": a program on "C:" with the marker goes on, and so does
  // one on "E:" without it.
  if (state_.program.drive == "C:" && !state_.files.fileExists(window::paths::kValidationMarker)) {
    tellStop(texts::kRunFromRemovableDrive);
    selectServerMode();
    return StepResult::Stop;
  }
  release::searchDriveScripts(state_.fields, state_.files, state_.program);
  // Missing scripts stop a server terminal only; another terminal goes on without them.
  if (!state_.fields.BaixouScripts && window::isServerTerminal(state_.fields)) {
    tellStop(texts::kDriveScriptsMissing);
    selectServerMode();
    return StepResult::Stop;
  }
  return StepResult::GoOn;
}

StepResult RunPreparation::checkSettings() {
  // A row loaded earlier is used again; the lookup runs only while there is none.
  if (!state_.LConfiguracoes)
    release::BuscaConfiguracoesQuelix(state_.ConexaoLocal, state_.settings.fallbackPortal, state_.LConfiguracoes);
  const window::SettingsRow row = state_.LConfiguracoes.value_or(window::SettingsRow{});
  // The order decides which text is shown, since the loop stops at the first blank value: with
  // host and password both missing, only the host is reported. A value of spaces counts as
  // missing.
  const std::pair<const std::string*, const char*> required[] = {
      {&row.FtpAtualizacoes, texts::kReleaseHostMissing},
      {&row.ConsultaServerIP, texts::kPortalHostMissing},
      {&row.ConsultaServerUsuario, texts::kPortalAccountMissing},
      {&row.ConsultaServerSenha, texts::kPortalPasswordMissing},
  };
  for (const auto& [value, message] : required) {
    if (sysutil::trimmed(*value).empty()) return stopWithError(message);
  }
  return StepResult::GoOn;
}

StepResult RunPreparation::fetchArchiver() {
  if (fetchArchiverFile("7zG.exe", window::paths::kArchiverProgram) == StepResult::Stop) return StepResult::Stop;
  return fetchArchiverFile("7z.dll", window::paths::kArchiverLibrary);
}

// The suite's own archiver files are kept as the installation expects them,
// although on Linux the distribution's 7-Zip does the work.
StepResult RunPreparation::fetchArchiverFile(const std::string& name, const std::string& target) {
  if (state_.files.fileExists(target)) return StepResult::GoOn;
  state_.setStatus(texts::kDownloadingArchiver + name + ")");
  sysutil::DeleteIECache([this] { state_.processMessages(); });
  // The grid stays disabled when the step goes on; a stop enables it again through stopWithError.
  state_.controls.PnGridAndamento.enabled = false;

  state_.TbAndamento.open(journal::tipo::rar, state_.controls.LbGeral.caption, target);
  // The settings row is read without testing that it is there, so checkSettings must have passed
  // first.
  const std::string url = state_.LConfiguracoes->FtpAtualizacoes + release::kReleaseFolder + name;
  const bool downloaded = release::DownloadFile(release::downloadContext(state_), url, target);
  state_.TbAndamento.close(downloaded ? journal::situacao::Sucesso : journal::situacao::Falha);

  // The file's presence decides whether the run goes on; the download's own result only sets the
  // journal row.
  if (state_.files.fileExists(target)) return StepResult::GoOn;
  state_.controls.LbGeral.caption = texts::kArchiverDownloadFailed + name + ")";
  // A run from the drive needs no network: the archiver that does the work is
  // the distribution's, and the failed download stays in the journal.
  if (!release::releaseServerSelected(state_.controls) && sysutil::programAvailable(state_.settings.archiverProgram)) {
    return StepResult::GoOn;
  }
  return stopWithError(texts::kArchiverNotDownloaded + name + texts::kCheckInternet);
}

StepResult RunPreparation::confirmVersion() {
  state_.setStatus(texts::kWaitingConfirmation);
  const long long installed = state_.fields.vVersaoAtual;
  // reset empties VersaoLiberado, so it must have been filled since. Installed 205 against
  // released "204" asks the operator; 205 against "205" goes on without a question.
  const long long released = sysutil::toInteger(state_.fields.VersaoLiberado);
  if (installed <= released) return StepResult::GoOn;
  state_.setStatus(texts::kAlreadyUpToDate);
  if (state_.show(window::questionBox(texts::kContinueAnyway)) == window::Answer::No) {
    state_.controls.PnGridAndamento.enabled = true;
    state_.requestTerminate();
    return StepResult::Stop;
  }
  return StepResult::GoOn;
}

void RunPreparation::selectAndStart() {
  if (state_.controls.RbSelecionar.checked) state_.view.selectPackages(state_.cdsArquivosAtualizar);
  state_.setStatus(texts::kStarting);
  // Read after the selection, so the time the operator spends choosing lies before the start.
  state_.fields.InicioExecucao = state_.clock.localNow().timeText();
}

void RunPreparation::showRunControls() {
  auto& c = state_.controls;
  c.BtnAtualizar.enabled = false;
  c.BtnFechar.enabled = false;
  c.BtnSalvar.enabled = false;
  c.BtnCancelar.enabled = true;
  c.BarraAtual.position = 0;
  state_.mErros.clear();
  // Must precede the clearing of rowsForNextRun, from which these entries are read.
  addDeferredEntries();
  state_.rowsForNextRun.clear();
  state_.AtualizaTempoCorrido();
}

void RunPreparation::addDeferredEntries() {
  for (const auto& row : state_.rowsForNextRun) {
    // A row without an error entry appears in the journal alone.
    if (!row.errorEntry.empty()) state_.mErros.addEntry(row.errorEntry);
  }
}

void RunPreparation::tellStop(const std::string& text) {
  state_.mErros.addEntry(text);
  state_.show(window::errorBox(text));
}

StepResult RunPreparation::stopWithError(const std::string& text) {
  tellStop(text);
  state_.controls.PnGridAndamento.enabled = true;
  return StepResult::Stop;
}

}  // namespace update
