// The connection to the maker's release portal `ConexaoExterna`, made from the
// decoded settings row and kept open for the next run.
#pragma once

#include "window/window_state.h"

namespace release {

// Gives `ConexaoExterna` the decoded portal settings unless it is open already
// (an open connection is reused unchanged), shows "Conectando no Servidor: "
// with the server's address only, waits 300 ms and opens it when closed.
// Afterwards `ConectadoRemoto` is true when the connection is open. Throws
// db::Error (or any error of the decoding) when it cannot be opened.
void connectToPortal(window::WindowState& state);

}  // namespace release
