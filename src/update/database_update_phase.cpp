#include "update/database_update_phase.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

#include "release/drive_scripts.h"
#include "sysutil/sha256.h"
#include "sysutil/text_helpers.h"
#include "update/cancel_stop.h"
#include "update/script_texts.h"
#include "window/hourglass.h"
#include "window/installation_paths.h"
#include "window/message_boxes.h"
#include "window/terminal_role.h"

namespace update {

using release::StepResult;
namespace t = script_texts;

namespace {

constexpr int kFirstCleanedScript = 350;  // older script files are left where they are

bool allDigits(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

// A statement that only sets the session (USE, SET) leaves nothing in the tables:
// it runs again when a script goes on, so the rest runs as it would have.
bool setsTheSession(const db::Statement& statement) {
  std::string_view text = statement.text;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  const auto startsWithWord = [&](std::string_view word) {
    return text.size() > word.size() && sysutil::equalsIgnoringAsciiCase(text.substr(0, word.size()), word) &&
           std::isspace(static_cast<unsigned char>(text[word.size()]));
  };
  return startsWithWord("USE") || startsWithWord("SET");
}

}  // namespace

bool databaseUpdateWanted(const window::Controls& controls, const window::Fields& fields) {
  return controls.CbRodaScripts.checked && fields.vVersaoAtual <= sysutil::toInteger(fields.VersaoLiberado);
}

std::string scriptLabel(const std::string& vScripNumero) {
  if (!vScripNumero.empty() && allDigits(vScripNumero)) return sysutil::CompletaStringsEsquerda(vScripNumero, "0", 6);
  return vScripNumero;
}

DatabaseUpdatePhase::DatabaseUpdatePhase(const DatabaseUpdateContext& context)
    : context_(context),
      Script(context.ConexaoLocal, step_.pump.processMessages),
      progress_(step_.files, context.ConexaoLocal) {
  Script.beforeExecute = [this](const db::Statement& statement, bool& skip) { ScriptBeforeExecute(statement, skip); };
  Script.afterExecute = [this](const db::Statement& statement) { ScriptAfterExecute(statement); };
  Script.onError = [this](const db::Statement& statement, const db::Error& error) {
    return ScriptError(statement, error);
  };
}

StepResult DatabaseUpdatePhase::run() {
  const auto& f = run_.fields;
  if (databaseUpdateWanted(run_.controls, run_.fields) && (f.BaixouScripts || window::isServerTerminal(f))) {
    if (runNumberedScripts() == StepResult::Stop) return StepResult::Stop;
  }
  runPortalSql();
  return StepResult::GoOn;
}

bool DatabaseUpdatePhase::serverMode() const { return release::releaseServerSelected(run_.controls); }

StepResult DatabaseUpdatePhase::runNumberedScripts() {
  auto& f = run_.fields;
  auto& c = run_.controls;
  f.vPathBuscar = c.RbBuscaUnidadeLocal.checked ? context_.program.folder : std::string(window::paths::kDownloadFolder);

  // The scripts run up to the first missing number; a gap ends the series.
  int Contador = f.vVersaoAtual;
  while (step_.files.fileExists(f.vPathBuscar + release::scriptFileName(Contador))) ++Contador;
  const int vVersaoMaior = Contador - 1;

  c.LbGeral.caption =
      std::string(t::kCompiling) + c.LbVersaoAtual.caption + t::kCompilingSeries + c.LbVersaoLiberada.caption + ")";
  // The progress's own statements wait on the server as the scripts' do: the hourglass shows.
  if (vVersaoMaior >= f.vVersaoAtual) {
    const window::Hourglass busy(run_.view);
    progress_.prepare();
  }

  for (Contador = f.vVersaoAtual; Contador <= vVersaoMaior; ++Contador) {
    if (window::stopRequested(run_.fields)) {
      cancelStop(run_);
      return StepResult::Stop;
    }
    f.vStringUtils = f.vPathBuscar + release::scriptFileName(Contador);
    loadScript(f.vStringUtils);
    const std::string number = sysutil::CompletaStringsEsquerda(std::to_string(Contador), "0", 6);
    c.LbGeral.caption = std::string(t::kCompiling) + number + t::kCompilingScript + c.LbVersaoLiberada.caption + ")";

    resumeScript(Contador, number);
    const ScriptEnd end =
        executeScript(std::string(t::kCompiling) + number + ")", std::to_string(Contador), f.vStringUtils);
    scriptNumber_ = 0;
    if (end == ScriptEnd::Empty) {
      return scriptStop(t::kScriptLabel + std::to_string(Contador) + t::kScriptNotFound);
    }
    if (end == ScriptEnd::BrokenOff || end == ScriptEnd::Failed) keptScripts_.insert(Contador);
    step_.AtualizaTempoCorrido();
    step_.pump.processMessages();
  }
  // The series ran to its end; one broken off or failed goes on where it got, next run.
  if (keptScripts_.empty()) {
    const window::Hourglass busy(run_.view);
    progress_.drop();
  }

  if (serverMode()) deleteOldScripts(vVersaoMaior);

  if (runTriggersAndProcedures() == StepResult::Stop) return StepResult::Stop;
  step_.AtualizaTempoCorrido();
  step_.pump.processMessages();
  return StepResult::GoOn;
}

void DatabaseUpdatePhase::deleteOldScripts(int vVersaoMaior) {
  const auto& folder = run_.fields.vPathBuscar;
  for (int number = kFirstCleanedScript; number <= vVersaoMaior; ++number) {
    if (keptScripts_.count(number) != 0) continue;
    const std::string file = folder + release::scriptFileName(number);
    if (step_.files.fileExists(file)) static_cast<void>(step_.files.deleteFile(file));  // best effort
  }
}

StepResult DatabaseUpdatePhase::runTriggersAndProcedures() {
  auto& f = run_.fields;
  const std::string file = f.vPathBuscar + t::kTriggersFile;
  if (!step_.files.fileExists(file)) return StepResult::GoOn;
  loadScript(file);
  run_.controls.LbGeral.caption = t::kCompilingTriggers;
  if (executeScript(t::kCompilingTriggers, t::kTriggersFile, file) == ScriptEnd::Empty) {
    return scriptStop(std::string(t::kScriptLabel) + "(" + file + ")" + t::kScriptNotFound);
  }
  return StepResult::GoOn;
}

void DatabaseUpdatePhase::runPortalSql() {
  // The portal's SQL is a courtesy of the maker: nothing in it may stop the run.
  try {
    if (!context_.ConexaoExterna.isOpen()) return;
    std::string text;
    for (const auto& line : run_.fields.ScriptsRodar) text += line + "\n";
    if (sysutil::trimmed(text).empty()) return;
    Script.setSql(text);
    run_.controls.BarraAtual.position = 0;
    run_.controls.BarraAtual.maximum = static_cast<std::int64_t>(Script.statementCount());
    run_.fields.vScripNumero = t::kPortalSqlLabel;
    const window::Hourglass busy(run_.view);
    Script.execute();
  } catch (const std::exception&) {
    // ignored: its statement errors are already in the error list
  }
}

void DatabaseUpdatePhase::loadScript(const std::string& windowsPath) {
  Script.clear();
  if (step_.files.fileExists(windowsPath)) {
    try {
      Script.loadFromFile(step_.files.hostPath(windowsPath));
    } catch (const std::exception&) {
      // A file that cannot be read counts as missing: the script stop names it.
      Script.clear();
    }
  }
  run_.controls.BarraAtual.position = 0;
  run_.controls.BarraAtual.maximum = static_cast<std::int64_t>(Script.statementCount());
}

DatabaseUpdatePhase::ScriptEnd DatabaseUpdatePhase::executeScript(const std::string& action, const std::string& label,
                                                                  const std::string& file) {
  step_.TbAndamento.open(journal::tipo::script, action, t::kUpdatingDatabase);
  if (Script.sql().empty()) return ScriptEnd::Empty;  // the script stop closes the row
  try {
    run_.fields.vScripNumero = label;
    brokenOff_ = false;
    notCompleted_ = false;
    {
      const window::Hourglass busy(run_.view);
      Script.execute();
    }
    // A script the stop broke off is not applied in full: the next run needs its file.
    if (brokenOff_) {
      step_.TbAndamento.close(journal::situacao::Falha);
      return ScriptEnd::BrokenOff;
    }
    // Ended at a statement whose effect cannot be counted: the next run goes on from it.
    if (notCompleted_) {
      step_.TbAndamento.close(journal::situacao::Falha);
      return ScriptEnd::Failed;
    }
    if (serverMode()) static_cast<void>(step_.files.deleteFile(file));  // best effort: it is applied
    step_.TbAndamento.close(journal::situacao::Sucesso);
    return ScriptEnd::Executed;
  } catch (const std::exception& error) {
    // Not applied: the run must not end "COM SUCESSO" as if it had been.
    step_.mErros.addEntry(t::kScriptErrorPrefix + scriptLabel(label) + t::kScriptErrorMessage + error.what());
    step_.TbAndamento.close(journal::situacao::Falha);
    return ScriptEnd::Failed;
  }
}

StepResult DatabaseUpdatePhase::scriptStop(const std::string& missingLine) {
  auto& c = run_.controls;
  step_.mErros.addEntry(missingLine, t::kUpdateCancelledLine);
  step_.TbAndamento.close(journal::situacao::Falha);
  run_.view.showMessage(window::noticeBox(t::kUpdateCancelledNotice));
  c.BtnCancelar.enabled = false;
  c.BtnAtualizar.enabled = true;
  c.BtnFechar.enabled = true;
  c.BtnSalvar.enabled = true;
  step_.AtualizaTempoCorrido();
  c.PnGridAndamento.enabled = true;
  return StepResult::Stop;
}

void DatabaseUpdatePhase::resumeScript(int number, const std::string& label) {
  scriptNumber_ = number;
  scriptDigest_ = sysutil::sha256Hex(Script.sql());
  statement_ = 0;
  {
    const window::Hourglass busy(run_.view);
    completedBefore_ = std::min(progress_.completedBefore(number, scriptDigest_), Script.statementCount());
  }
  if (completedBefore_ == 0) return;
  run_.controls.BarraAtual.position = static_cast<std::int64_t>(completedBefore_);
  step_.TbAndamento.addInstant(journal::tipo::script, t::kResumedAction + label,
                               t::kResumedLocation + std::to_string(completedBefore_) + t::kResumedLocationOf +
                                   std::to_string(Script.statementCount()),
                               journal::situacao::Sucesso);
}

void DatabaseUpdatePhase::ScriptBeforeExecute(const db::Statement& statement, bool& skip) {
  if (window::stopRequested(run_.fields)) {
    brokenOff_ = true;
    Script.breakExecution();
    return;
  }
  if (scriptNumber_ == 0) return;
  ++statement_;
  if (statement_ <= completedBefore_ && !setsTheSession(statement)) {
    skip = true;
    return;
  }
  progress_.beforeStatement(statement);
}

void DatabaseUpdatePhase::statementDone(const db::Statement& statement, bool errorListed) {
  if (scriptNumber_ == 0 || statement_ <= completedBefore_) return;
  if (progress_.statementEnded(statement, scriptNumber_, scriptDigest_, statement_)) return;
  // A statement whose effect may be lost (its connection or transaction gone) is not
  // counted, and no later one is run or counted past it. The list says so, unless
  // the statement's own error (the connection lost) already does.
  notCompleted_ = true;
  if (!errorListed || context_.ConexaoLocal.isOpen()) {
    step_.mErros.addEntry(
        t::kScriptErrorPrefix + scriptLabel(run_.fields.vScripNumero) + t::kScriptErrorMessage + progress_.problem(),
        t::kStatementPrefix + std::string(statement.text));
  }
  Script.breakExecution();
}

// The runner lets the window process its messages after every statement itself.
void DatabaseUpdatePhase::ScriptAfterExecute(const db::Statement& statement) {
  if (scriptNumber_ != 0 && statement_ <= completedBefore_) return;  // counted already
  ++run_.controls.BarraAtual.position;
  statementDone(statement, false);
}

db::ErrorAction DatabaseUpdatePhase::ScriptError(const db::Statement& statement, const db::Error& error) {
  statementDone(statement, true);
  const std::string message = error.what();
  for (const char* phrase : t::kAlreadyApplied) {
    if (message.find(phrase) != std::string::npos) return db::ErrorAction::Continue;
  }
  step_.mErros.addEntry(
      t::kScriptErrorPrefix + scriptLabel(run_.fields.vScripNumero) + t::kScriptErrorMessage + message,
      t::kStatementPrefix + std::string(statement.text));
  return db::ErrorAction::Continue;
}

}  // namespace update
