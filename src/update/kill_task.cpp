#include "update/kill_task.h"

#include "sysutil/processes.h"

namespace update {

int KillTask(window::WindowState& state, const std::string& ExeFileName) {
  return sysutil::terminateProcesses(ExeFileName, [&] { state.cdsProgramasReAbrir.append(ExeFileName); });
}

}  // namespace update
