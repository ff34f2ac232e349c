// The package phase of an update run: the install of what the fetch stored
// when the release server is the chosen source and the portal was reached in
// this run, otherwise the copy from the removable drive the updater was
// started from.
#pragma once

#include "release/release_trust.h"
#include "update/archiver.h"
#include "update/fetched_packages.h"
#include "window/window_state.h"

namespace update {

void installPackages(window::WindowState& state, Archiver& archiver, const FetchedPackages& fetched,
                     const release::ReleaseTrust& trust);

}  // namespace update
