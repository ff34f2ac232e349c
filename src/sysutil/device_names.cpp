#include "sysutil/device_names.h"

#include "sysutil/text_helpers.h"

namespace sysutil {
namespace {

bool isPortDigit(std::string_view digit) {
  if (digit.size() == 1) return digit[0] >= '1' && digit[0] <= '9';
  // The superscripts one, two and three in UTF-8.
  return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

bool isDeviceName(std::string_view fileName) {
  std::string_view name = fileName;
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.size() < 3) return false;
  const std::string_view stem = name.substr(0, 3);
  const std::string_view rest = name.substr(3);
  for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
    if (rest.empty() && equalsIgnoringAsciiCase(stem, device)) return true;
  }
  return (equalsIgnoringAsciiCase(stem, "COM") || equalsIgnoringAsciiCase(stem, "LPT")) && isPortDigit(rest);
}

}  // namespace sysutil
