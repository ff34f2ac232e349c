// The package phase of an update run: the install from the release server when
// it is the chosen source and the portal was reached in this run, otherwise
// the copy from the removable drive the updater was started from.
#pragma once

#include "release/transfer_watch.h"
#include "update/archiver.h"
#include "window/window_state.h"

namespace update {

void installPackages(window::WindowState& state, Archiver& archiver, release::TransferWatch& transferWatch);

}  // namespace update
