// The names Windows keeps for its devices: a file name "NUL", "com1.txt" or
// "Lpt3 .log" opens the device in any folder, never a file there.
#pragma once

#include <string_view>

namespace sysutil {

// True when Windows reads the file name (one component of a path, without
// separators) as a device: CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9
// (the digits 1 to 3 also as superscripts), in any letter case, alone or
// followed by an extension, with the dots and blanks Windows drops at the
// end of a name or before the extension.
bool isDeviceName(std::string_view fileName);

}  // namespace sysutil
