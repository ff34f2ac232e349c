// Stopping and starting the suite's services on this machine: systemd units
// when systemd runs, else LSB init scripts. Every wait is bounded.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "sysutil/message_pump.h"

namespace sysutil {

enum class ServiceManager { automatic, systemd, initScripts };

struct ServiceSettings {
  ServiceManager manager = ServiceManager::automatic;  // automatic: systemd when /run/systemd/system exists
  std::string initScriptFolder = "/etc/init.d";
  // A service that never reaches the state asked for must not hold the update run forever.
  std::chrono::milliseconds waitBound = std::chrono::seconds(60);
  std::chrono::milliseconds pollInterval{100};
  // Called every few milliseconds while a request runs or the state is awaited, so
  // that the window stays painted; it must run none of the window's handlers.
  ProcessMessages whileWaiting;
};

// Stops `sService` on `sMachine` (only this machine can be reached) and waits until it has
// stopped. True when it ended stopped; false for a missing service, one that was not
// running, a refused stop, or one still not stopped when the bound ran out.
[[nodiscard]] bool PararServico(std::string_view sMachine, std::string_view sService,
                                const ServiceSettings& settings = {});

// Starts `sService` and waits until it runs. True when it ended running; false for a missing
// service, one that already ran, a refused start, or one not running when the bound ran out.
[[nodiscard]] bool IniciarServico(std::string_view sMachine, std::string_view sService,
                                  const ServiceSettings& settings = {});

}  // namespace sysutil
