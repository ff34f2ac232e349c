#include "sysutil/program_name.h"

#include "sysutil/text_helpers.h"

namespace sysutil {

bool sameProgramName(std::string_view left, std::string_view right) { return equalsIgnoringAsciiCase(left, right); }

}  // namespace sysutil
