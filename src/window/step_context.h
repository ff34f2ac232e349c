// The narrow pieces of the window that the workers of an update run receive
// instead of the whole window state, so that each one's constructor tells what
// it may touch.
#pragma once

#include <chrono>
#include <string>

#include "journal/error_list.h"
#include "journal/journal.h"
#include "sysutil/clock.h"
#include "sysutil/files.h"
#include "sysutil/message_pump.h"
#include "window/control.h"

namespace window {

class WindowState;

// The window kept alive during long work: its pending messages processed, and
// fixed waits during which it goes on processing them.
struct MessagePump {
  sysutil::Clock& clock;
  sysutil::ProcessMessages processMessages;

  void wait(std::chrono::milliseconds duration) const;
};

// The run's elapsed time, shown in `LbTempo` (unchanged before the first run).
struct ElapsedTimeLabel {
  const std::string& InicioExecucao;
  std::string& FimExecucao;
  Control& LbTempo;
  const sysutil::Clock& clock;

  void AtualizaTempoCorrido() const;
};

// What one step of a run touches: the file operations, the run's journal and
// error list, the status line `LbGeral`, the elapsed time, and the window's
// message pump.
struct StepContext {
  const sysutil::Files& files;
  journal::Journal& TbAndamento;
  journal::ErrorList& mErros;
  Control& LbGeral;
  MessagePump pump;
  ElapsedTimeLabel elapsed;

  // Puts a text in the status line and lets it show before the step blocks.
  void setStatus(std::string text) const;
  // The status line's text: the action a step's journal row names.
  const std::string& status() const { return LbGeral.caption; }
  void wait(std::chrono::milliseconds duration) const { pump.wait(duration); }
  void AtualizaTempoCorrido() const { elapsed.AtualizaTempoCorrido(); }
};

MessagePump messagePump(WindowState& state);
ElapsedTimeLabel elapsedTimeLabel(WindowState& state);
StepContext stepContext(WindowState& state);

}  // namespace window
