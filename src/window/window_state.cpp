#include "window/window_state.h"

#include <cstdlib>

#include "net/body_sink.h"
#include "window/step_context.h"

namespace window {

WindowState::WindowState(View& v, Platform platform)
    : view(v),
      clock(platform.clock),
      files(std::move(platform.files)),
      program(std::move(platform.program)),
      TbAndamento(platform.clock),
      IdHTTP1(platform.clock, [this] {
        processMessages();
        if (whileTransferring) whileTransferring();
      }) {
  const db::ServerWait serverWait{[this] { whileInputHeld(); }, [this] { endInputHold(); }};
  for (db::Connection* connection : {&ConexaoLocal, &ConexaoLocalWhats, &ConexaoExterna}) {
    connection->setServerWait(serverWait);
  }
}

void WindowState::processMessages() {
  settleControls();
  view.processMessages();
}

void WindowState::settleControls() { controls.LbSize.caption = barPercentage(controls.BarraAtual); }

void WindowState::whileInputHeld() {
  inputHold_.hold();
  AtualizaTempoCorrido();
  settleControls();
  view.repaintOnly();
}

void WindowState::wait(std::chrono::milliseconds duration) { messagePump(*this).wait(duration); }

void WindowState::setStatus(std::string text) {
  controls.LbGeral.caption = std::move(text);
  processMessages();
}

void WindowState::endAtOnce() {
  terminateRequested_ = true;
  net::removeUnfinishedFiles();
  view.endAtOnce();
  // A view never returns from it; GCC does not take that from the virtual's attribute.
  std::abort();
}

void WindowState::requestTerminate() {
  terminateRequested_ = true;
  view.requestEnd();
}

}  // namespace window

namespace window {

void WindowState::AtualizaTempoCorrido() { elapsedTimeLabel(*this).AtualizaTempoCorrido(); }

}  // namespace window
