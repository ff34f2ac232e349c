// SIGINT (Ctrl+C) and SIGTERM in the unattended mode (on Windows: Ctrl+C,
// Ctrl+Break and the console's closing). The first one is the operator's stop
// request, taken up the next time the window processes its messages; the run
// then unwinds as after "Parar Atualização". A second one ends the program at
// once, by the signal's own default action.
#pragma once

namespace console {

// Installs the handlers; until then both signals end the program as usual.
void installStopSignals();

// True exactly once, after the first of the two signals has arrived.
bool takeStopSignal();

}  // namespace console
