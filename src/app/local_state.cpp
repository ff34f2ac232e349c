#include "app/local_state.h"

#include <stdexcept>

#include "app/servidor_account.h"
#include "app/startup_texts.h"
#include "app/update_source.h"
#include "db/query.h"
#include "db/script_runner.h"
#include "sysutil/text_file.h"
#include "sysutil/text_helpers.h"
#include "window/installation_paths.h"
#include "window/password_cipher.h"
#include "window/terminal_role.h"

namespace app {
namespace {

constexpr const char* kTriggerDenied = "TRIGGER command denied to user";

}  // namespace

bool LocalState::load() {
  if (!connect()) return false;
  decideTerminalRole();
  if (!readVersionAndTerminal()) return false;
  readFeatureFlags();
  readFiscalAndCardPayments();
  readCompanyName();
  showUnreadable();
  return true;
}

bool LocalState::connect() {
  auto& lines = state_.controls.ListBox1;
  try {
    lines = sysutil::readTextLines(state_.files.hostPath(window::paths::kServerFile));
  } catch (const std::exception&) {
    lines.clear();
  }
  if (lines.size() < 4) {
    fail(texts::kServerFileIncomplete);
    return false;
  }

  const window::PasswordCipher cipher(state_.settings.sourceAlphabet, state_.settings.targetAlphabet);
  db::ConnectionSettings settings;
  db::setServerAddress(settings, lines[0]);
  settings.account = lines[1];
  settings.password = cipher.DescriptografaSenha(lines[2]);
  settings.database = lines[3];
  settings.connectTimeout = std::chrono::seconds(1);

  state_.ConexaoLocal.close();
  state_.ConexaoLocal.setSettings(settings);
  try {
    state_.ConexaoLocal.open();
  } catch (const std::exception& error) {
    fail(std::string(texts::kLocalConnectionError) + error.what());
    return false;
  }
  if (!state_.ConexaoLocal.isOpen()) {
    fail(texts::kLocalConnectionFailed);
    return false;
  }
  return true;
}

// Whether this terminal runs the database scripts. Failures here are ignored
// and leave the options as the terminal's name set them.
void LocalState::decideTerminalRole() {
  try {
    if (window::isServerTerminal(state_.fields)) {
      if (state_.ConexaoLocal.settings().account == "root") grantOrShowRefusal();
      return;
    }
    runTriggerPrivilegeTest();
  } catch (const std::exception&) {
    // the controls stay as start-up set them
  }
}

// The other terminals connect with this account: a refusal is shown, start-up goes on.
void LocalState::grantOrShowRefusal() {
  try {
    grantServidorAccount(state_);
  } catch (const std::exception& error) {
    state_.show(window::errorBox(std::string(texts::kGrantRefused) + error.what()));
  }
}

void LocalState::runTriggerPrivilegeTest() {
  auto& c = state_.controls;
  state_.fields.FalhouScript = false;
  db::ScriptRunner ScriptTest(state_.ConexaoLocal, [this] { state_.processMessages(); });
  ScriptTest.onError = [this](const db::Statement&, const db::Error& error) {
    if (std::string(error.what()).find(kTriggerDenied) != std::string::npos) state_.fields.FalhouScript = true;
    return db::ErrorAction::Continue;
  };
  std::string script;
  for (const auto& line : c.MmScriptBase) script += line + "\n";
  ScriptTest.setSql(script);
  ScriptTest.execute();

  c.RbHttp.checked = true;
  if (!state_.fields.FalhouScript) {
    c.CbRodaScripts.checked = true;
    c.GbAtualizaBD.visible = true;
    c.GbAtualizaBD.enabled = false;
    c.GbTipoDownload.visible = false;
  } else {
    c.CbRodaScripts.checked = false;
    c.GbAtualizaBD.visible = false;
    c.GbTipoDownload.visible = true;
  }
}

bool LocalState::readVersionAndTerminal() {
  auto& c = state_.controls;
  auto& f = state_.fields;
  try {
    db::Query QRapidaQuelix(state_.ConexaoLocal);
    QRapidaQuelix.setSql(
        "SELECT IFNULL(ultima_atualizacao, '000000') AS ultima_atualizacao,"
        " IFNULL(versao_sistema, '000000') AS versao_sistema, IFNULL(versao_bd, '000000') AS versao_bd"
        " FROM configuracoes ORDER BY id ASC LIMIT 1");
    QRapidaQuelix.open();
    if (QRapidaQuelix.rowCount() == 1) {
      const long long version = sysutil::toInteger(QRapidaQuelix.fieldByName("ultima_atualizacao").asString());
      c.LbVersaoAtual.caption = sysutil::sixDigits(version);
      f.vVersaoAtual = static_cast<int>(version);
      f.vStringUtils = sysutil::sixDigits(version) + ".txt";
    }

    QRapidaQuelix.setSql("SELECT Id FROM terminais WHERE numero_terminal = ? LIMIT 1");
    QRapidaQuelix.open({f.NomeTerminal});
    if (QRapidaQuelix.rowCount() == 1) f.IdTerminalServerImpressao = QRapidaQuelix.fieldByName("Id").asString();

    QRapidaQuelix.setSql("SELECT Id FROM terminais WHERE Microterminal = 'True' LIMIT 1");
    QRapidaQuelix.open();
    if (QRapidaQuelix.rowCount() == 1) f.TemMicroterminal = window::kTrue;

    preselectUpdateSource(state_);
  } catch (const std::exception& error) {
    fail(std::string(texts::kVersionLoadError) + error.what());
    return false;
  }
  return true;
}

void LocalState::readFeatureFlags() {
  auto& f = state_.fields;
  const std::pair<const char*, std::string*> flags[] = {
      {"restaurante_miniimpressora", &f.RestauranteMiniImpressora},
      {"UtilizaWhatsAPP", &f.UtilizaWhatsAPP},
      {"UtilizaMobileForcaVendas", &f.UtilizaMobileForcaVendas},
      {"Utilizaifood", &f.UtilizaIFood},
      {"ExportaCardapioWEB", &f.ExportaCardapioWEB},
      {"restaurante", &f.UtilizaMobileGarcon},
      {"MesasServidorImpressao", &f.MesasServidorImpressao},
  };
  db::Query query(state_.ConexaoLocal);
  for (const auto& [column, field] : flags) {
    try {
      query.setSql(std::string("SELECT ") + column + " FROM configuracoes ORDER BY id ASC LIMIT 1");
      query.open();
      if (query.rowCount() == 1) *field = query.fieldByName(column).asString();
    } catch (const std::exception& error) {
      noteUnreadable(column, error);
    }
  }
}

void LocalState::readFiscalAndCardPayments() {
  db::Query query(state_.ConexaoLocal);
  try {
    query.setSql("SELECT Id FROM configuracoes WHERE HabilitaNFe = 'S' OR HabilitaNFCe = 'S' LIMIT 1");
    query.open();
    if (query.rowCount() == 1) state_.fields.EmiteNotasFiscais = true;
  } catch (const std::exception& error) {
    noteUnreadable("HabilitaNFe, HabilitaNFCe", error);
  }
  try {
    query.setSql("SELECT Id FROM configuracoes WHERE HabilitaTef = 'S' LIMIT 1");
    query.open();
    if (query.rowCount() == 1) state_.fields.UtilizaTef = true;
  } catch (const std::exception& error) {
    noteUnreadable("HabilitaTef", error);
  }
}

void LocalState::readCompanyName() {
  try {
    db::Query query(state_.ConexaoLocal);
    query.setSql("SELECT Fantasia_empre FROM parametros WHERE Id = '1' LIMIT 1");
    query.open();
    if (query.rowCount() == 1) companyName_ = query.fieldByName("Fantasia_empre").asString();
  } catch (const std::exception& error) {
    noteUnreadable("Fantasia_empre", error);
  }
}

void LocalState::noteUnreadable(const std::string& what, const std::exception& error) {
  const auto* databaseError = dynamic_cast<const db::Error*>(&error);
  // An older installation without the column or table: the default is its value.
  if (databaseError && databaseError->namesSomethingAbsent()) return;
  unreadable_.push_back(what + ": " + error.what());
}

void LocalState::showUnreadable() {
  if (unreadable_.empty()) return;
  std::string text = texts::kSettingsUnreadable;
  for (const auto& line : unreadable_) text += "\n" + line;
  state_.show(window::errorBox(text));
}

void LocalState::fail(const std::string& text) {
  state_.show(window::errorBox(text));
  state_.requestTerminate();
}

}  // namespace app
