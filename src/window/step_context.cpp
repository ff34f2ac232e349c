#include "window/step_context.h"

#include <utility>

#include "journal/elapsed_time.h"
#include "window/window_state.h"

namespace window {

void MessagePump::wait(std::chrono::milliseconds duration) const {
  sysutil::waitProcessingMessages(clock, duration, processMessages);
}

void ElapsedTimeLabel::AtualizaTempoCorrido() const {
  const auto display = journal::refreshElapsedTime(InicioExecucao, clock);
  if (!display) return;
  FimExecucao = display->FimExecucao;
  LbTempo.caption = display->LbTempo;
}

void StepContext::setStatus(std::string text) const {
  LbGeral.caption = std::move(text);
  pump.processMessages();
}

MessagePump messagePump(WindowState& state) {
  return {state.clock, [&state] { state.processMessages(); }};
}

ElapsedTimeLabel elapsedTimeLabel(WindowState& state) {
  return {state.fields.InicioExecucao, state.fields.FimExecucao, state.controls.LbTempo, state.clock};
}

StepContext stepContext(WindowState& state) {
  return {state.files,        state.TbAndamento,      state.mErros, state.controls.LbGeral,
          messagePump(state), elapsedTimeLabel(state)};
}

}  // namespace window
