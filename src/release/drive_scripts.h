// The numbered update scripts carried beside the updater on the removable
// drive: how far they reach from the installed version.
#pragma once

#include <string>

#include "sysutil/drive_map.h"
#include "sysutil/files.h"
#include "window/fields.h"

namespace release {

// "000405.txt": the script file of a database version.
std::string scriptFileName(int version);

// Looks in the program's folder (`vPathBuscar`) for the scripts from
// `vVersaoAtual` upward, one after the other, and gives the first number
// whose file is missing. Each found script sets `BaixouScripts`; `vStringUtils`
// holds the last name looked for. A negative installed version searches nothing.
int searchDriveScripts(window::Fields& fields, const sysutil::Files& files, const sysutil::ProgramLocation& program);

}  // namespace release
