// Program names are compared the way the suite's Windows programs compare them:
// only the ASCII letters a-z are upper-cased, accented letters stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace sysutil {

// True when both names are equal after upper-casing their ASCII letters.
bool sameProgramName(std::string_view left, std::string_view right);

}  // namespace sysutil
