// `KillTask`: ends every running copy of one of the suite's programs and
// remembers each in `cdsProgramasReAbrir`, so the end of the run can reopen it.
#pragma once

#include <string>

#include "window/reopen_list.h"

namespace update {

// One `cdsProgramasReAbrir` row per matching process, holding the name exactly as
// passed, whether ending that process worked or not. Returns the result of the last
// terminate request: 1 succeeded, 0 failed or nothing matched.
int KillTask(window::ReopenList& cdsProgramasReAbrir, const std::string& ExeFileName);

}  // namespace update
