// What a run closed of the suite (its programs by name, its services), written
// before they are closed: a run cut off (the program killed, the machine down)
// leaves it for the next start, which opens them again. The finishing phase
// drops it once it has reopened them itself.
#pragma once

#include <string>
#include <vector>

#include "sysutil/files.h"

namespace update {

// "C:\VOZUzavevoz\Quelix\BackupAtualizacao\SuiteFechada.txt"
inline constexpr const char* kClosedSuiteRecord = "C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\SuiteFechada.txt";

struct ClosedSuite {
  bool services = false;              // the suite's services were stopped
  std::vector<std::string> programs;  // the suite's programs that were ended, each once
  bool empty() const { return !services && programs.empty(); }
};

// Adds to what is already recorded, written whole and renamed. False when it
// could not be written.
[[nodiscard]] bool recordClosed(const sysutil::Files& files, const ClosedSuite& closing);
// What is recorded; only the suite's own program names are taken from the file.
ClosedSuite readClosed(const sysutil::Files& files);
void dropClosedRecord(const sysutil::Files& files);

}  // namespace update
