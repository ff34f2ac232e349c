#include "window/window_state.h"

#include "sysutil/message_pump.h"

namespace window {

WindowState::WindowState(View& v, Platform platform)
    : view(v),
      clock(platform.clock),
      files(std::move(platform.files)),
      program(std::move(platform.program)),
      TbAndamento(platform.clock) {}

void WindowState::wait(std::chrono::milliseconds duration) {
  sysutil::waitProcessingMessages(clock, duration, [this] { processMessages(); });
}

void WindowState::setStatus(std::string text) {
  controls.LbGeral.caption = std::move(text);
  processMessages();
}

void WindowState::requestTerminate() {
  terminateRequested_ = true;
  view.requestEnd();
}

}  // namespace window
