#include "sysutil/program_name.h"

#include "sysutil/text_helpers.h"

namespace sysutil {

bool sameProgramName(std::string_view left, std::string_view right) { return equalsIgnoringAsciiCase(left, right); }

std::string_view programFileName(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace sysutil
