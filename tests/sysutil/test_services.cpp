// Stopping and starting services through LSB init scripts of the test's own,
// which start and stop a real background program.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "scratch.h"
#include "support/scratch_folder.h"
#include "support/suite_programs.h"
#include "sysutil/services.h"

namespace {

using sysutil::IniciarServico;
using sysutil::PararServico;
using sysutil_test::readPid;
using sysutil_test::writeExecutable;
using testsupport::isRunning;

class InitScriptServices : public ::testing::Test {
 protected:
  InitScriptServices() {
    // Services outlive the scripts that start them; let them come back to us to be reaped.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::filesystem::create_directory(initFolder());
    settings_.manager = sysutil::ServiceManager::initScripts;
    settings_.initScriptFolder = initFolder().string();
    settings_.waitBound = std::chrono::seconds(30);
    settings_.pollInterval = std::chrono::milliseconds(20);
  }

  ~InitScriptServices() override {
    if (const pid_t pid = readPid(pidFile()); pid > 0) ::kill(pid, SIGKILL);
    // Reap what came back to us, without waiting on anything that still lives.
    for (int i = 0; i < 100; ++i) {
      const pid_t reaped = ::waitpid(-1, nullptr, WNOHANG);
      if (reaped < 0) break;
      if (reaped == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::filesystem::path folder() const { return scratch_.path(); }
  std::filesystem::path initFolder() const { return folder() / "init.d"; }
  std::filesystem::path pidFile() const { return folder() / "RAVAravud.pid"; }
  std::filesystem::path readyFile() const { return folder() / "RAVAravud.ready"; }

  // "RAVAravud": its program is up only a moment after the start script returns, and
  // goes down only a moment after the stop script returns.
  void installService() const {
    writeExecutable(folder() / "daemon.sh",
                    "#!/bin/sh\n"
                    "trap 'rm -f \"$1\"; sleep 0.3; exit 0' TERM\n"
                    "sleep 0.3\n"
                    ": > \"$1\"\n"
                    "while :; do sleep 0.05; done\n");
    writeExecutable(
        initFolder() / "RAVAravud",
        "#!/bin/sh\n"
        "folder='" +
            folder().string() +
            "'\n"
            "pidfile=\"$folder/RAVAravud.pid\"\n"
            "alive() { [ -r \"/proc/$1/stat\" ] && ! sed 's/.*) //' \"/proc/$1/stat\" | grep -q '^[ZXx]'; }\n"
            "case \"$1\" in\n"
            "  start) \"$folder/daemon.sh\" \"$folder/RAVAravud.ready\" & echo $! > \"$pidfile\"; exit 0 ;;\n"
            "  stop) [ -f \"$pidfile\" ] && kill -TERM \"$(cat \"$pidfile\")\"; exit 0 ;;\n"
            "  status)\n"
            "    [ -f \"$pidfile\" ] && alive \"$(cat \"$pidfile\")\" || exit 3\n"
            "    [ -f \"$folder/RAVAravud.ready\" ] && exit 0\n"
            "    exit 4 ;;\n"
            "  *) exit 2 ;;\n"
            "esac\n");
  }

  sysutil::ServiceSettings settings_;

 private:
  testsupport::ScratchFolder scratch_;
};

TEST_F(InitScriptServices, StartAndStopWaitForTheServiceAndRefuseWhatIsDone) {
  installService();

  ASSERT_TRUE(IniciarServico("127.0.0.1", "RAVAravud", settings_));
  const pid_t program = readPid(pidFile());
  EXPECT_TRUE(isRunning(program));
  EXPECT_TRUE(std::filesystem::exists(readyFile())) << "returned before the service was up";

  EXPECT_FALSE(IniciarServico("127.0.0.1", "RAVAravud", settings_)) << "a running service was started again";
  EXPECT_EQ(readPid(pidFile()), program);
  EXPECT_TRUE(isRunning(program));

  EXPECT_TRUE(PararServico("127.0.0.1", "RAVAravud", settings_));
  EXPECT_FALSE(isRunning(program)) << "returned before the service had stopped";

  EXPECT_FALSE(PararServico("127.0.0.1", "RAVAravud", settings_)) << "a stopped service took a stop request";
}

// Names the service manager would not find, or that would lead elsewhere, are refused
// without running anything.
TEST_F(InitScriptServices, MissingServiceOtherMachineOrPathIsRefused) {
  installService();
  const struct {
    const char* machine;
    const char* service;
  } cases[] = {
      {"127.0.0.1", "Inexistente"},         {"127.0.0.1", ""},
      {"127.0.0.1", "../init.d/RAVAravud"}, {"127.0.0.1", "RAVAravud/"},
      {"192.168.0.10", "RAVAravud"},        {"\\\\SERVIDOR-REMOTO", "RAVAravud"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(IniciarServico(c.machine, c.service, settings_)) << c.machine << " " << c.service;
    EXPECT_FALSE(std::filesystem::exists(pidFile())) << c.machine << " " << c.service;
    EXPECT_FALSE(PararServico(c.machine, c.service, settings_)) << c.machine << " " << c.service;
  }
}

// The LSB codes 1 and 2 say the service is dead (it left a pid or lock file
// behind): it is stopped already, so it gets no stop request and nothing is awaited.
TEST_F(InitScriptServices, DeadServiceGetsNoStopRequestAndNoWait) {
  for (const int deadStatus : {1, 2}) {
    const auto actions = folder() / "actions";
    std::filesystem::remove(actions);
    writeExecutable(initFolder() / "RODUvoruze",
                    "#!/bin/sh\n"
                    "echo \"$1\" >> '" +
                        actions.string() +
                        "'\n"
                        "case \"$1\" in\n"
                        "  status) exit " +
                        std::to_string(deadStatus) +
                        " ;;\n"
                        "  *) exit 0 ;;\n"
                        "esac\n");
    EXPECT_FALSE(PararServico("127.0.0.1", "RODUvoruze", settings_)) << deadStatus;
    // One status question, no stop, and no polling for a state it already has.
    EXPECT_EQ(testsupport::readFile(actions), "status\n") << deadStatus;
  }
}

// A service that never gets where it was asked to go gives false once the bound has
// passed, and what its scripts left hanging is ended.
TEST_F(InitScriptServices, ServiceThatNeverGetsThereIsBounded) {
  enum class Request { start, stop };
  const struct {
    const char* what;
    Request request;
    const char* status;
    const char* action;
  } cases[] = {
      {"stop never returns", Request::stop, "exit 0", "exec sleep 60"},
      {"service never stops", Request::stop, "exit 0", "exit 0"},
      {"status never answers", Request::stop, "exec sleep 60", "exit 0"},
      {"start never returns", Request::start, "exit 3", "exec sleep 60"},
      {"service never comes up", Request::start, "exit 3", "exit 0"},
      {"start refused", Request::start, "exit 3", "exit 1"},
  };
  settings_.waitBound = std::chrono::seconds(1);
  for (const auto& c : cases) {
    const auto pids = folder() / "pids";
    std::filesystem::remove(pids);
    const char* verb = c.request == Request::stop ? "stop" : "start";
    writeExecutable(initFolder() / "RODUvoruze",
                    "#!/bin/sh\n"
                    "echo $$ >> '" +
                        pids.string() +
                        "'\n"
                        "case \"$1\" in\n"
                        "  status) " +
                        std::string(c.status) +
                        " ;;\n"
                        "  " +
                        verb + ") " + c.action +
                        " ;;\n"
                        "esac\n");
    const bool result = c.request == Request::stop ? PararServico("127.0.0.1", "RODUvoruze", settings_)
                                                   : IniciarServico("127.0.0.1", "RODUvoruze", settings_);
    EXPECT_FALSE(result) << c.what;

    std::istringstream started(testsupport::readFile(pids));
    int scripts = 0;
    for (pid_t pid = 0; started >> pid; ++scripts) EXPECT_FALSE(isRunning(pid)) << c.what << ": " << pid;
    EXPECT_GT(scripts, 0) << c.what;
  }
}

}  // namespace
