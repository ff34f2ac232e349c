#include "sysutil/long_path_name.h"

namespace sysutil {

// The imitated drives are folders of the host, whose files have one name each.
std::string longPathName(std::string_view windowsPath) { return std::string(windowsPath); }

}  // namespace sysutil
