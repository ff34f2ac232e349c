// The package selection dialog `TFSelecionaAtualizar` on Windows: the
// catalogue in a ListView with a tick per package, the select-all box over
// the tick column's title and the confirm button, which is the only way out
// (Escape and Alt+F4 are swallowed). It edits the `marcado` marks in place.
#pragma once

#include <windows.h>

#include "window/package_catalogue.h"
#include "wingui/style.h"

namespace wingui {

// Shows the dialog modally over `owner` and returns when it is confirmed.
void selectPackages(window::PackageCatalogue& catalogue, HWND owner);

}  // namespace wingui
