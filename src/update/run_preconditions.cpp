#include "update/run_preconditions.h"

#include "release/drive_scripts.h"
#include "release/release_folder.h"
#include "release/system_settings.h"
#include "release/trust_texts.h"
#include "sysutil/command.h"
#include "sysutil/files.h"
#include "sysutil/text_helpers.h"
#include "update/release_trust_step.h"
#include "update/run_texts.h"
#include "window/installation_paths.h"
#include "window/terminal_role.h"

namespace update {

using release::StepResult;

StepResult RunPreconditions::checkRemovableDrive() {
  const window::RunWindow& run = context_.runWindow;
  if (release::releaseServerSelected(run.controls)) return StepResult::GoOn;
  const auto selectServerMode = [&] {
    run.controls.RbBuscaServidorZoz.checked = true;
    run.controls.RbBuscaUnidadeLocal.checked = false;
  };
  if (context_.program.drive == "C:" && !run.step.files.fileExists(window::paths::kValidationMarker)) {
    window::tellStop(run, texts::kRunFromRemovableDrive);
    selectServerMode();
    return StepResult::Stop;
  }
  release::searchDriveScripts(run.fields, run.step.files, context_.program);
  if (!run.fields.BaixouScripts && window::isServerTerminal(run.fields)) {
    window::tellStop(run, texts::kDriveScriptsMissing);
    selectServerMode();
    return StepResult::Stop;
  }
  return StepResult::GoOn;
}

StepResult RunPreconditions::checkSettings() {
  if (!context_.LConfiguracoes)
    release::BuscaConfiguracoesQuelix(context_.ConexaoLocal, context_.settings.fallbackPortal, context_.LConfiguracoes);
  const window::SettingsRow row = context_.LConfiguracoes.value_or(window::SettingsRow{});
  const std::pair<const std::string*, const char*> required[] = {
      {&row.FtpAtualizacoes, texts::kReleaseHostMissing},
      {&row.ConsultaServerIP, texts::kPortalHostMissing},
      {&row.ConsultaServerUsuario, texts::kPortalAccountMissing},
      {&row.ConsultaServerSenha, texts::kPortalPasswordMissing},
  };
  for (const auto& [value, message] : required) {
    if (sysutil::trimmed(*value).empty()) {
      window::stopWithError(context_.runWindow, message);
      return StepResult::Stop;
    }
  }
  return StepResult::GoOn;
}

StepResult RunPreconditions::fetchArchiver(const release::ReleaseTrust& trust) {
  if (fetchArchiverFile("7zG.exe", window::paths::kArchiverProgram, trust) == StepResult::Stop) {
    return StepResult::Stop;
  }
  return fetchArchiverFile("7z.dll", window::paths::kArchiverLibrary, trust);
}

// The suite's own archiver files are kept as the installation expects them,
// although on Linux the distribution's 7-Zip does the work.
StepResult RunPreconditions::fetchArchiverFile(const std::string& name, const std::string& target,
                                               const release::ReleaseTrust& trust) {
  const window::RunWindow& run = context_.runWindow;
  const window::StepContext& step = run.step;
  if (step.files.fileExists(target)) return StepResult::GoOn;
  step.setStatus(texts::kDownloadingArchiver + name + ")");
  sysutil::DeleteIECache(step.pump.processMessages);
  run.controls.PnGridAndamento.enabled = false;

  step.TbAndamento.open(journal::tipo::rar, step.status(), target);
  const std::string url = context_.LConfiguracoes->FtpAtualizacoes + release::kReleaseFolder + name;
  std::string refusal;
  const bool downloaded = release::fetchReleaseFile(context_.download, trust, url, target, refusal);
  step.TbAndamento.close(downloaded ? journal::situacao::Sucesso : journal::situacao::Falha);
  // A drive's manifest need not list the release server's archiver: a drive run then fetches none.
  const bool unlistedOnADrive =
      refusal == release::trust_texts::kNotListed && !release::releaseServerSelected(run.controls);
  if (!refusal.empty() && !unlistedOnADrive) {
    // The archiver is run on the installation: one that is not the maker's never is, nor the run without it.
    step.LbGeral.caption = texts::kArchiverDownloadFailed + name + ")";
    tellRefusedFile(run, url, refusal);
    run.controls.PnGridAndamento.enabled = true;
    return StepResult::Stop;
  }

  if (step.files.fileExists(target)) return StepResult::GoOn;
  step.LbGeral.caption = texts::kArchiverDownloadFailed + name + ")";
  // A run from the drive needs no network: the archiver that does the work is
  // the distribution's, and the failed download stays in the journal.
  if (!release::releaseServerSelected(run.controls) && sysutil::programAvailable(context_.settings.archiverProgram)) {
    return StepResult::GoOn;
  }
  window::stopWithError(run, texts::kArchiverNotDownloaded + name + texts::kCheckInternet);
  return StepResult::Stop;
}

}  // namespace update
