// On the server terminal, the database account "Servidor" that the other
// terminals connect with: created when missing, given its password, granted.
#pragma once

#include "window/window_state.h"

namespace app {

// Throws db::Error on a statement the server refuses. Does nothing when the
// installation's settings give no password for the account.
void grantServidorAccount(window::WindowState& state);

}  // namespace app
