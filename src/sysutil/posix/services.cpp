#include "sysutil/services.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "sysutil/command.h"
#include "sysutil/program_name.h"

namespace sysutil {

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// How often a wait lets the window repaint.
constexpr std::chrono::milliseconds kPaintSlice{20};

enum class ServiceState { running, stopped, other, missing };

bool isThisMachine(std::string_view machine) {
  while (!machine.empty() && machine.front() == '\\') machine.remove_prefix(1);  // "\\NAME" form
  if (machine.empty() || machine == "." || machine == "127.0.0.1" || machine == "::1") return true;
  // Host names know no case; upper-casing the ASCII letters is all they need.
  if (sameProgramName(machine, "localhost")) return true;
  char hostName[256] = {};
  return ::gethostname(hostName, sizeof hostName - 1) == 0 && sameProgramName(machine, hostName);
}

// A service name is a name, never a path or an option.
bool isPlainServiceName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.front() == '-') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < ' ' || c == '\x7f';
  });
}

ServiceManager managerInUse(const ServiceSettings& settings) {
  if (settings.manager != ServiceManager::automatic) return settings.manager;
  std::error_code error;
  return std::filesystem::is_directory("/run/systemd/system", error) ? ServiceManager::systemd
                                                                     : ServiceManager::initScripts;
}

// One service of this machine, asked through its manager; every command it runs ends by the deadline.
class ServiceControl {
 public:
  ServiceControl(std::string_view name, const ServiceSettings& settings)
      : name_(name),
        manager_(managerInUse(settings)),
        initScript_((std::filesystem::path(settings.initScriptFolder) / std::string(name)).string()),
        pollInterval_(settings.pollInterval),
        whileWaiting_(settings.whileWaiting),
        deadline_(std::chrono::steady_clock::now() + settings.waitBound) {}

  // The init script or the unit's answer, read by the LSB status codes: 0 running,
  // 1 to 3 not running (3 stopped, 1 and 2 dead leaving a pid or lock file), 4 unknown.
  ServiceState state() const {
    if (manager_ == ServiceManager::initScripts && !isExecutableFile(initScript_)) return ServiceState::missing;
    switch (run("status")) {
      case 0: return ServiceState::running;
      case 1:
      case 2:
      case 3: return ServiceState::stopped;
      case 4:
        // systemctl's "no such unit"; an init script that cannot tell.
        return manager_ == ServiceManager::systemd ? ServiceState::missing : ServiceState::other;
      default: return ServiceState::other;
    }
  }

  bool request(const char* action) const { return run(action) == 0; }

  // Polls the state until it is `wanted` or the deadline has passed.
  bool waitFor(ServiceState wanted) const {
    for (;;) {
      if (state() == wanted) return true;
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline_) return false;
      sleepUntil(std::min<Deadline>(now + std::max(pollInterval_, std::chrono::milliseconds(1)), deadline_));
    }
  }

 private:
  static bool isExecutableFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
  }

  // Sleeps in short slices, letting the window repaint between them.
  void sleepUntil(Deadline until) const {
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
      if (whileWaiting_) whileWaiting_();
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPaintSlice, until - now));
    }
  }

  // The action's exit status; -1 when it could not run or did not end by the deadline.
  int run(const char* action) const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) return -1;
    std::vector<std::string> arguments;
    if (manager_ == ServiceManager::systemd) {
      arguments = {"systemctl", action, "--no-ask-password", "--no-pager", "--", name_};
    } else {
      arguments = {initScript_, action};
    }
    ProgramRun programRun;
    programRun.bound = left;
    programRun.processMessages = whileWaiting_;
    programRun.silent = true;  // a daemon started with our output would hold it open for its whole life
    try {
      return runProgram(arguments, programRun);
    } catch (const CommandError&) {
      return -1;
    }
  }

  std::string name_;
  ServiceManager manager_;
  std::string initScript_;
  std::chrono::milliseconds pollInterval_;
  ProcessMessages whileWaiting_;
  Deadline deadline_;
};

}  // namespace

bool PararServico(std::string_view sMachine, std::string_view sService, const ServiceSettings& settings) {
  if (!isThisMachine(sMachine) || !isPlainServiceName(sService)) return false;
  const ServiceControl service(sService, settings);
  // As with the Windows service manager, a stop request for a stopped (or missing) service is refused.
  const ServiceState before = service.state();
  if (before == ServiceState::stopped || before == ServiceState::missing) return false;
  if (!service.request("stop")) return false;
  return service.waitFor(ServiceState::stopped);
}

bool IniciarServico(std::string_view sMachine, std::string_view sService, const ServiceSettings& settings) {
  if (!isThisMachine(sMachine) || !isPlainServiceName(sService)) return false;
  const ServiceControl service(sService, settings);
  // A start request for a running (or missing) service is refused.
  const ServiceState before = service.state();
  if (before == ServiceState::running || before == ServiceState::missing) return false;
  if (!service.request("start")) return false;
  return service.waitFor(ServiceState::running);
}

}  // namespace sysutil
