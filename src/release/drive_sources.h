// The folders of the installation drive the packages are copied from, each
// under the drive the updater was started from.
#pragma once

#include <string>

namespace release {

enum class DriveSource { Main, IFood, Web, Mobile, Schemas, Icons, Reports, Node };

// The folder, with its trailing backslash, on `drive` ("F:").
std::string driveSourceFolder(DriveSource source, const std::string& drive);

}  // namespace release
