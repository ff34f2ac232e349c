// A window started on a temporary installation tree against the private
// MariaDB server, on virtual time, with a scripted view.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "db/connection.h"
#include "support/cipher_fixture.h"
#include "support/scripted_view.h"
#include "support/temp_installation.h"
#include "support/test_database.h"
#include "window/installation_settings.h"
#include "window/password_cipher.h"

namespace testsupport {

class StartedWindow : public ::testing::Test {
 public:
  void SetUp() override {
    test_support::reloadFixedSchemas();
    installation.addDrive('f');
    writeSettings("[Cliente]\nCodigo=7\n");
    writeTerminal("Servidor");
    const auto& server = test_support::testServer();
    writeServerFile(server.port, "root", server.rootPassword);
  }

  std::string encipher(const std::string& plain) const {
    return encipherForTest(plain, window::kDefaultSourceAlphabet, window::kDefaultTargetAlphabet);
  }

  void writeSettings(const std::string& text) {
    const auto file = installation.writeFile(window::kSettingsFile, text);
    ::chmod(file.c_str(), 0600);
  }
  void writeTerminal(const std::string& name) {
    installation.writeFile("C:\\VOZUzavevoz\\Quelix\\terminal.txt", name + "\r\n");
  }
  void writeServerFile(unsigned port, const std::string& account, const std::string& password,
                       const std::string& database = "quelix") {
    installation.writeFile("C:\\VOZUzavevoz\\Quelix\\servidor.txt", "127.0.0.1:" + std::to_string(port) + "\r\n" +
                                                                        account + "\r\n" + encipher(password) + "\r\n" +
                                                                        database + "\r\n");
  }

  // Runs a statement on the test server as root.
  void sql(const std::string& statement) {
    db::Connection root(test_support::rootSettings());
    root.open();
    root.execute(statement);
  }

  app::TF_AtualizadorBase& start(const std::vector<std::string>& arguments = {},
                                 const std::string& programFolder = "F:\\Atualizador\\") {
    window::Platform platform{
        clock, installation.files(), {programFolder + "RADOvidadevoze.exe", programFolder, programFolder.substr(0, 2)}};
    window = std::make_unique<app::TF_AtualizadorBase>(view, std::move(platform), title);
    window->FormCreate(arguments, {1366, 768});
    return *window;
  }

  window::WindowState& state() { return window->state(); }
  window::Controls& controls() { return window->state().controls; }
  window::Fields& fields() { return window->state().fields; }

  TempInstallation installation;
  sysutil::VirtualClock clock;
  ScriptedView view{clock};
  std::string title = "Atualizador de Sistemas (teste " + std::to_string(::getpid()) + ")";
  std::unique_ptr<app::TF_AtualizadorBase> window;
};

}  // namespace testsupport
