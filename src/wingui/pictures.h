// The window's pictures, from the program's resources: one icon resource per
// picture, named after it in capitals ("ATUALIZAR", "SUCESSO", ...), each
// holding the picture at several sizes.
#pragma once

#include <windows.h>

#include <string>

namespace wingui {

// The picture at that size in screen pixels, loaded once and kept for the
// life of the program; null when the program has no such picture.
HICON picture(const std::string& name, int width, int height);
inline HICON picture(const std::string& name, int size) { return picture(name, size, size); }

// The program's own icon (the updater's picture), as the taskbar and the notification area show it.
HICON applicationIcon(int size);

}  // namespace wingui
