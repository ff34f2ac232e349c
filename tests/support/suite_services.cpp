#include "support/suite_services.h"

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/suite_programs.h"
#include "sysutil/command.h"

namespace testsupport {
namespace {

const char* const kServices[] = {"RAVAravud", "RODUvoruze"};

}  // namespace

SuiteServices::SuiteServices() : folder_("updater-services") {
  std::filesystem::create_directory(initScriptFolder());
  for (const char* service : kServices) writeInitScript(service);
}

SuiteServices::~SuiteServices() {
  for (const char* service : kServices) {
    const pid_t pid = processOf(service);
    if (isRunning(service)) ::kill(pid, SIGKILL);
    testsupport::endsSoon(pid);
  }
}

// Status answers by the LSB codes: 0 running, 3 stopped. The background process is a
// sleep that outlives the script; the pid file keeps its number after a stop so a
// test can see it end.
void SuiteServices::writeInitScript(const std::string& service) const {
  const auto script = initScriptFolder() / service;
  {
    std::ofstream out(script, std::ios::binary | std::ios::trunc);
    out << "#!/bin/sh\n"
           "folder='"
        << folder_.path().string()
        << "'\n"
           "name='"
        << service
        << "'\n"
           "pidfile=\"$folder/$name.pid\"\n"
           "alive() { [ -r \"/proc/$1/stat\" ] && ! sed 's/.*) //' \"/proc/$1/stat\" | grep -q '^[ZXx]'; }\n"
           "running() { [ -f \"$pidfile\" ] && alive \"$(cat \"$pidfile\")\"; }\n"
           "case \"$1\" in\n"
           "  start) echo \"start $name\" >> \"$folder/requests\"\n"
           "         running && exit 0\n"
           "         sleep 600 </dev/null >/dev/null 2>&1 &\n"
           "         echo $! > \"$pidfile\"; exit 0 ;;\n"
           "  stop) echo \"stop $name\" >> \"$folder/requests\"\n"
           "        running && kill -TERM \"$(cat \"$pidfile\")\"; exit 0 ;;\n"
           "  status) running && exit 0; exit 3 ;;\n"
           "  *) exit 2 ;;\n"
           "esac\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

std::string SuiteServices::settingsSection(int waitSeconds) const {
  return "[Servicos]\nGerenciador=scripts\nPastaScripts=" + initScriptFolder().string() +
         "\nEsperaSegundos=" + std::to_string(waitSeconds) + "\n";
}

void SuiteServices::start(const std::string& service) {
  sysutil::ProgramRun run;
  run.silent = true;
  run.bound = std::chrono::seconds(30);
  if (sysutil::runProgram({(initScriptFolder() / service).string(), "start"}, run) != 0 || !isRunning(service)) {
    throw std::runtime_error("the test service " + service + " did not start");
  }
  // The test wants to see the updater's requests only.
  std::filesystem::remove(folder_ / "requests");
}

void SuiteServices::stop(const std::string& service) {
  sysutil::ProgramRun run;
  run.silent = true;
  run.bound = std::chrono::seconds(30);
  // The script signals the service and returns; the service is gone a moment later.
  const pid_t process = processOf(service);
  if (sysutil::runProgram({(initScriptFolder() / service).string(), "stop"}, run) != 0 ||
      (process > 0 && !testsupport::endsSoon(process))) {
    throw std::runtime_error("the test service " + service + " did not stop");
  }
  std::filesystem::remove(folder_ / "requests");
}

bool SuiteServices::isRunning(const std::string& service) const { return testsupport::isRunning(processOf(service)); }

pid_t SuiteServices::processOf(const std::string& service) const {
  std::ifstream in(folder_ / (service + ".pid"));
  long pid = 0;
  in >> pid;
  return static_cast<pid_t>(pid);
}

std::vector<std::string> SuiteServices::requests() const {
  std::ifstream in(folder_ / "requests");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace testsupport
