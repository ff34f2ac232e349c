// The long form Windows gives a path: one file has a long name and, on most
// drives, a short 8.3 one ("BackupAtualizacao" and "BACKUP~1"), and a path
// may spell any of its folders either way.
#pragma once

#include <string>
#include <string_view>

namespace sysutil {

// The Windows path (absolute, on a drive) with every component of its longest
// existing leading part in its long form, as the file system holds it
// ("C:\VOZUZA~1\Quelix\BACKUP~1\novo.7z" gives
// "C:\VOZUzavevoz\Quelix\BackupAtualizacao\novo.7z" when "novo.7z" is still
// missing); the components that do not exist are kept as written. When
// nothing of it exists, or it cannot be read, the text comes back unchanged.
// Linux has no short names: there the text always comes back unchanged.
std::string longPathName(std::string_view windowsPath);

}  // namespace sysutil
