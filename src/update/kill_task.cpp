/*
 * Leaves matching and ending to sysutil::terminateProcesses and adds the list rows through its
 * callback.
 */
#include "update/kill_task.h"

#include "sysutil/processes.h"

namespace update {

int KillTask(window::ReopenList& cdsProgramasReAbrir, const std::string& ExeFileName) {
  return sysutil::terminateProcesses(ExeFileName, [&] { cdsProgramasReAbrir.append(ExeFileName); });
}

}  // namespace update
