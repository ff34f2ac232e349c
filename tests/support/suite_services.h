// The suite's two services "RAVAravud" and "RODUvoruze" for the tests: LSB init
// scripts of the test's own, in a temporary folder, that start and stop a real
// background process and note every request they receive.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace testsupport {

class SuiteServices {
 public:
  SuiteServices();
  // Ends the background processes still running and removes the folder.
  ~SuiteServices();
  SuiteServices(const SuiteServices&) = delete;
  SuiteServices& operator=(const SuiteServices&) = delete;

  std::filesystem::path initScriptFolder() const { return folder_ / "init.d"; }
  // The "[Servicos]" section of the updater's settings file that points at these scripts.
  std::string settingsSection(int waitSeconds = 10) const;

  // Starts a service as its manager would, for the state a test begins in.
  void start(const std::string& service);
  // Stops it as its manager would, for a test that begins with the service down.
  void stop(const std::string& service);
  bool isRunning(const std::string& service) const;
  // The background process of the service's last start; 0 when it never started.
  pid_t processOf(const std::string& service) const;
  // The start and stop requests the scripts received, in order ("stop RAVAravud", ...).
  std::vector<std::string> requests() const;

 private:
  void writeInitScript(const std::string& service) const;

  ScratchFolder folder_;
};

}  // namespace testsupport
