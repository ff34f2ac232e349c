// Time the benchmark's process spends in calls whose work is not the run's
// own: the MariaDB client calls that send a statement or wait for its results,
// the service stops and starts (made without message processing by design) and
// the programs the run starts itself (7-Zip). The calls are wrapped at link
// time (ld --wrap), so the updater's own code runs unchanged.
#pragma once

#include <chrono>

namespace updatebench {

using Clock = std::chrono::steady_clock;

struct CallTotals {
  std::chrono::steady_clock::duration total{};
  std::chrono::steady_clock::duration longest{};
  unsigned long calls = 0;
};

// Since the program started.
const CallTotals& statementCalls();
void addStatement(Clock::duration spent);
const CallTotals& serviceControlCalls();
// sysutil::runProgram outside service control: the archiver's runs.
const CallTotals& archiverCalls();

}  // namespace updatebench
