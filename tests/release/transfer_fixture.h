// A window without database on virtual time, for the transfers: the view fires
// `TimerDownload`, and every message processing advances the virtual clock.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/main_window.h"
#include "support/http/test_http_server.h"
#include "support/scripted_view.h"
#include "support/temp_installation.h"

namespace releasetest {

class TransferFixture : public ::testing::Test {
 public:
  TransferFixture() {
    view.attachTimer(state.timers.TimerDownload, [this] { window.TimerDownloadTimer(); });
    view.onProcessMessages = [this] {
      clock.advance(step);
      if (duringTransfer) duringTransfer();
    };
  }

  // A file of `size` bytes whose content tells the offsets apart.
  std::filesystem::path makeFile(const std::string& name, std::size_t size) {
    const auto file = installation.root() / name;
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  // Starts a package pass as the install loop does.
  void startPass(int pass = 1, int limit = 45) {
    state.fields.ContadorGet = pass;
    state.fields.LimiteTempoDownload = limit;
    state.fields.InicioDownload = 0;
    state.timers.TimerDownload.enabled = true;
  }

  testsupport::TempInstallation installation;
  sysutil::VirtualClock clock;
  testsupport::ScriptedView view{clock};
  app::TF_AtualizadorBase window{view,
                                 {clock, installation.files(), {"F:\\RADOvidadevoze.exe", "F:\\", "F:"}},
                                 "Atualizador de Sistemas (transferência " + std::to_string(::getpid()) + ")"};
  window::WindowState& state = window.state();
  testhttp::TestHttpServer server;
  std::chrono::milliseconds step{10};    // virtual time each message processing takes
  std::function<void()> duringTransfer;  // runs at every message processing
};

}  // namespace releasetest
