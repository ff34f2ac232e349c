#include "app/startup.h"

#include <algorithm>

#include "app/local_state.h"
#include "app/messaging_defaults.h"
#include "app/startup_texts.h"
#include "sysutil/text_file.h"
#include "update/installation_guard.h"
#include "update/pending_replace.h"
#include "update/phase_contexts.h"
#include "update/suite_reopening.h"
#include "sysutil/text_helpers.h"
#include "window/installation_paths.h"
#include "window/password_cipher.h"
#include "window/terminal_role.h"

namespace app {
namespace {

bool onlyDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void StartUp::FormCreate(const std::vector<std::string>& arguments, ScreenSize screen) {
  auto& c = state_.controls;
  auto& f = state_.fields;

  c.geometry.top = 0;
  c.geometry.left = 0;
  f.InicioDownload = 0;
  f.LimiteTempoDownload = 45;
  fitToScreen(c.geometry, screen);
  setFieldDefaults();

  // A second copy only brings the first forward: it touches neither the
  // database nor the folders of the installation.
  const SingleCopyCheck singleCopy = alreadyRunning_();
  if (singleCopy.alreadyRunning) {
    state_.requestTerminate();
    return;
  }
  // Without the guard two copies could update the same installation at once.
  if (!singleCopy.failure.empty()) {
    fail(std::string(texts::kSingleCopyCheckFailed) + singleCopy.failure);
    return;
  }

  finishCutOffRun();

  if (!loadInstallationSettings()) return;
  reopenWhatACutOffRunClosed();
  c.LbCliente.caption = sysutil::CompletaStringsEsquerda(f.CodigoCliente, "0", 3);

  if (!readTerminal()) return;
  readCommandLine(arguments);

  c.GbAtualizaBD.visible = false;
  c.GbTipoDownload.visible = false;
  f.vPathBuscar = state_.program.folder;
  c.RbBuscaUnidadeLocal.caption = "Buscando na Unidade Local - (" + state_.program.drive + "/)";
  setDatabaseOptionsByRole();
  state_.mErros.clear();

  if (!state_.files.fileExists(window::paths::kServerFile)) {
    fail(texts::kServerFileMissing);
    c.PageControl1 = window::Page::TsAndamento;
    return;
  }

  LocalState local(state_);
  if (!local.load()) return;
  applyMessagingDefaults(state_);

  c.LbNomeEmpresa.caption = local.companyName();
  c.PageControl1 = window::Page::TsAndamento;
  if (f.SegundoPlano && state_.ConexaoLocal.isOpen()) state_.timers.TmMinimizar.enabled = true;
}

// Before anything reads the installation, a replace cut off by the last run is
// finished or undone; only by the copy that holds the installation: one that
// another copy (of another user, say) is updating is not ours to put right.
void StartUp::finishCutOffRun() {
  const update::InstallationGuard guard(state_.files);
  if (!guard.held()) return;
  update::recoverInterruptedReplace(state_.files, state_.program.executable, state_.rowsForNextRun);
}

// With the settings read (the service waits follow them): what a run cut off had
// closed is opened again, by the copy that holds the installation.
void StartUp::reopenWhatACutOffRunClosed() {
  const update::InstallationGuard guard(state_.files);
  if (guard.held()) update::reopenWhatACutOffRunClosed(update::reopeningContext(state_));
}

void StartUp::setFieldDefaults() {
  auto& f = state_.fields;
  f.OrigemAviso.clear();
  f.CodigoCliente.clear();
  f.MesasServidorImpressao.clear();
  f.IdTerminalServerImpressao = "0";
  for (std::string* flag : {&f.RestauranteMiniImpressora, &f.UtilizaWhatsAPP, &f.UtilizaMobileForcaVendas,
                            &f.UtilizaIFood, &f.ExportaCardapioWEB, &f.UtilizaMobileGarcon, &f.TemMicroterminal}) {
    *flag = window::kFalse;
  }
  state_.controls.LbTempo.caption = "00:00";
  f.SegundoPlano = false;
  f.BaixouListaArq = false;
  f.EmiteNotasFiscais = false;
  f.UtilizaTef = false;
  f.JaMostrou = false;
  state_.controls.GbAtualizaBD.enabled = true;
  state_.controls.GbTipoDownload.enabled = true;
}

// The updater's own settings file: the client code, the decoder's alphabets, the
// portal's fallback parameters, the server account's password and the settings
// of the release server, the archiver and the services.
bool StartUp::loadInstallationSettings() {
  const window::SettingsLoad load = window::loadInstallationSettings(state_.files.hostPath(window::kSettingsFile));
  state_.settings = load.settings;
  if (!load.problems.empty()) {
    std::string text = std::string(texts::kSettingsProblems) + window::kSettingsFile + ":";
    for (const auto& problem : load.problems) text += "\r\n- " + problem;
    state_.show(window::noticeBox(text));
  }
  try {
    window::PasswordCipher(state_.settings.sourceAlphabet, state_.settings.targetAlphabet);
  } catch (const window::InvalidCipherAlphabet& error) {
    fail(std::string(texts::kCipherInvalid) + error.what());
    return false;
  }
  if (!onlyDigits(state_.settings.CodigoCliente)) {
    fail(std::string(texts::kClientCodeInvalid) + window::kSettingsFile + " !");
    return false;
  }
  state_.fields.CodigoCliente = state_.settings.CodigoCliente;
  return true;
}

bool StartUp::readTerminal() {
  if (!state_.files.fileExists(window::paths::kTerminalFile)) {
    fail(texts::kTerminalFileMissing);
    return false;
  }
  try {
    state_.controls.ListBox1 = sysutil::readTextLines(state_.files.hostPath(window::paths::kTerminalFile));
  } catch (const std::exception&) {
    state_.controls.ListBox1.clear();
  }
  // Used exactly as read: only "Servidor" itself is the server terminal.
  state_.fields.NomeTerminal = state_.controls.ListBox1.empty() ? std::string() : state_.controls.ListBox1.front();
  state_.controls.LbTerminal.caption = state_.fields.NomeTerminal;
  return true;
}

void StartUp::readCommandLine(const std::vector<std::string>& arguments) {
  for (const auto& argument : arguments) {
    if (argument == texts::kBackgroundSwitch) state_.fields.SegundoPlano = true;
  }
}

void StartUp::setDatabaseOptionsByRole() {
  auto& c = state_.controls;
  const bool server = window::isServerTerminal(state_.fields);
  c.CbRodaScripts.checked = server;
  c.GbAtualizaBD.visible = !server;
  if (!server) c.GbAtualizaBD.enabled = true;
  c.GbTipoDownload.visible = server;
  c.RbHttp.checked = true;
}

void StartUp::fail(const std::string& text) {
  state_.show(window::errorBox(text));
  state_.requestTerminate();
}

}  // namespace app
