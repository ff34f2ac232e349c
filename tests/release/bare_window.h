// A window state without start-up and without database, on a temporary
// installation tree (drives C: and F:, the updater in "F:\Atualizador\"), for
// the release steps that only touch files and the catalogue.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/scripted_view.h"
#include "support/temp_installation.h"
#include "window/window_state.h"

namespace releasetest {

class BareWindow : public ::testing::Test {
 public:
  BareWindow() {
    installation.addDrive('f');
    window::Platform platform{
        clock, installation.files(), {"F:\\Atualizador\\RADOvidadevoze.exe", "F:\\Atualizador\\", "F:"}};
    state = std::make_unique<window::WindowState>(view, std::move(platform));
  }

  void selectRemovableDrive() {
    state->controls.RbBuscaServidorZoz.checked = false;
    state->controls.RbBuscaUnidadeLocal.checked = true;
  }
  void selectReleaseServer() {
    state->controls.RbBuscaServidorZoz.checked = true;
    state->controls.RbBuscaUnidadeLocal.checked = false;
  }

  testsupport::TempInstallation installation;
  sysutil::VirtualClock clock;
  testsupport::ScriptedView view{clock};
  std::unique_ptr<window::WindowState> state;
};

// Makes a fresh folder the process's working folder for the guard's life.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
  }
  ~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace releasetest
