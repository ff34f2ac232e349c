// The database update of a run: the numbered scripts from the installed version up
// to the last one present, "TriggersProcedures.sql", then the extra SQL the
// portal names for this client, all on the local database.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include "db/script_runner.h"
#include "release/step_result.h"
#include "db/connection.h"
#include "sysutil/drive_map.h"
#include "update/script_progress.h"
#include "window/controls.h"
#include "window/fields.h"
#include "window/run_window.h"

namespace update {

// "Atualizar Banco" is ticked and the installed version is not above the
// released one (the released version is read as an integer; a text that is no
// number throws std::invalid_argument, which ends the run).
bool databaseUpdateWanted(const window::Controls& controls, const window::Fields& fields);

// What the database update touches: the run's window, the local database the
// scripts run on, the portal's connection (the client's extra SQL is read only
// while it is open) and the updater's own location (a run from the drive finds
// the scripts in its folder).
struct DatabaseUpdateContext {
  window::RunWindow runWindow;
  db::Connection& ConexaoLocal;
  const db::Connection& ConexaoExterna;
  const sysutil::ProgramLocation& program;
};

class DatabaseUpdatePhase {
 public:
  explicit DatabaseUpdatePhase(const DatabaseUpdateContext& context);
  DatabaseUpdatePhase(const DatabaseUpdatePhase&) = delete;
  DatabaseUpdatePhase& operator=(const DatabaseUpdatePhase&) = delete;

  // Stop after a cancel at the start of a numbered script, or after the
  // script stop (a script file without content); otherwise GoOn.
  release::StepResult run();

 private:
  enum class [[nodiscard]] ScriptEnd{Executed, BrokenOff, Failed, Empty};

  release::StepResult runNumberedScripts();
  release::StepResult runTriggersAndProcedures();
  void runPortalSql();
  void deleteOldScripts(int vVersaoMaior);

  // Loads the file into the runner (nothing when it is missing or unreadable)
  // and sets the progress bar to its statements.
  void loadScript(const std::string& windowsPath);
  // Runs what loadScript put in the runner under the journal row it opens;
  // in server mode an executed script's file is deleted.
  ScriptEnd executeScript(const std::string& action, const std::string& label, const std::string& file);
  // A script with no content: three error-list lines, a notice, the buttons back; the run ends.
  release::StepResult scriptStop(const std::string& missingLine);
  bool serverMode() const;

  // Where a numbered script goes on: after what a cut-off run completed of it.
  void resumeScript(int number, const std::string& label);
  // One more statement of a numbered script ran, to its end or to its error
  // (`errorListed`: its error goes to the list).
  void statementDone(const db::Statement& statement, bool errorListed);

  void ScriptBeforeExecute(const db::Statement& statement, bool& skip);
  void ScriptAfterExecute(const db::Statement& statement);
  db::ErrorAction ScriptError(const db::Statement& statement, const db::Error& error);

  DatabaseUpdateContext context_;
  const window::RunWindow& run_{context_.runWindow};
  const window::StepContext& step_{run_.step};
  db::ScriptRunner Script;
  bool brokenOff_ = false;     // the stop flag broke off the running script
  bool notCompleted_ = false;  // a statement of the running script cannot count as completed
  std::set<int> keptScripts_;  // numbers broken off or failed: their files stay for the next run

  ScriptProgress progress_;
  int scriptNumber_ = 0;             // the numbered script running; 0 for the other SQL
  std::string scriptDigest_;         // its text's SHA-256
  std::size_t statement_ = 0;        // position of the statement running (from 0)
  std::size_t completedBefore_ = 0;  // statements a cut-off run completed: not sent again
};

// The label of a script in its error lines: a number is written with six digits.
std::string scriptLabel(const std::string& vScripNumero);

}  // namespace update
