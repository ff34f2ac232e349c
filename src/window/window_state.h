// Everything the main window `TF_AtualizadorBase` owns, without its handlers:
// controls, public fields, timers and components. Each subsystem receives the
// parts it needs from here.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "journal/error_list.h"
#include "journal/journal.h"
#include "net/http_client.h"
#include "sysutil/clock.h"
#include "sysutil/drive_map.h"
#include "sysutil/files.h"
#include "window/controls.h"
#include "window/deferred_row.h"
#include "window/fields.h"
#include "window/hourglass.h"
#include "window/input_hold.h"
#include "window/installation_settings.h"
#include "window/message_boxes.h"
#include "window/package_catalogue.h"
#include "window/run_outcome.h"
#include "window/reopen_list.h"
#include "window/settings_row.h"
#include "window/timers.h"
#include "window/view.h"

namespace window {

// What the window needs from the machine it runs on.
struct Platform {
  sysutil::Clock& clock;
  sysutil::Files files;
  sysutil::ProgramLocation program;  // the updater's own file, folder and drive, Windows form
};

class WindowState {
 public:
  WindowState(View& view, Platform platform);
  WindowState(const WindowState&) = delete;
  WindowState& operator=(const WindowState&) = delete;

  View& view;
  sysutil::Clock& clock;
  sysutil::Files files;
  sysutil::ProgramLocation program;

  Controls controls;
  Fields fields;
  Timers timers;

  journal::Journal TbAndamento;
  journal::ErrorList mErros;
  PackageCatalogue cdsArquivosAtualizar;
  ReopenList cdsProgramasReAbrir;

  db::Connection ConexaoLocal;
  db::Connection ConexaoLocalWhats;
  db::Connection ConexaoExterna;
  std::optional<SettingsRow> LConfiguracoes;  // closed when empty
  net::HttpClient IdHTTP1;
  // Runs whenever the window processes messages while a transfer waits (the
  // transfer watch honours a stop request there, without waiting for a byte).
  std::function<void()> whileTransferring;

  InstallationSettings settings;

  std::vector<DeferredRow> rowsForNextRun;

  // An update run is working (its handler has not returned yet).
  bool runInProgress = false;
  // The background pre-download is working; no run starts meanwhile.
  bool backgroundInProgress = false;
  // "Fechar Atualizador" was confirmed during a run: end once the run has stopped.
  bool endWhenRunStops = false;
  // How the last run ended; Stopped until a finishing phase decides otherwise.
  RunOutcome runOutcome = RunOutcome::Stopped;
  // The run has reached the closing of the suite's programs and services: from
  // here on it must unwind before the program may end.
  bool closingPhaseStarted = false;

  // Lets the window process its pending messages.
  void processMessages();
  // What the view draws from the model, made consistent before each sync: the
  // percentage beside the bar is the bar's own.
  void settleControls();
  // A fixed wait that keeps the window alive.
  void wait(std::chrono::milliseconds duration);
  // Puts a text in the status line and lets it show before the next step blocks.
  void setStatus(std::string text);

  // One slice of a wait the window sits through with the operator's input
  // queued (a service wait, a statement on the server): the acting controls
  // greyed out, the elapsed time counting on, the window repainted.
  void whileInputHeld();
  // The wait is over: the controls come back as they were.
  void endInputHold() { inputHold_.release(); }

  // `AtualizaTempoCorrido`: the elapsed time of the run in `LbTempo` (unchanged before the first run).
  void AtualizaTempoCorrido();

  Answer show(const MessageBox& box) { return view.showMessage(box); }

  // The application's terminate request: the current handler runs on to its end.
  void requestTerminate();
  bool terminateRequested() const { return terminateRequested_; }
  // Ends the program at once (see View::endAtOnce).
  [[noreturn]] void endAtOnce();

 private:
  bool terminateRequested_ = false;
  InputHold inputHold_{controls};
};

}  // namespace window
