// Everything a run from the release server needs, fetched while the suite
// still runs: the scripts archive (downloaded and extracted) and the archive of
// every package the run will install. A release that cannot be fetched never
// closes anything, and the suite is closed only for the work that needs it.
#pragma once

#include "release/release_trust.h"
#include "release/step_result.h"
#include "release/transfer_watch.h"
#include "update/archiver.h"
#include "update/fetched_packages.h"
#include "update/package_fetch.h"
#include "update/scripts_archive_phase.h"
#include "window/run_window.h"

namespace update {

// What the fetch touches: the scripts archive's context (the run's window
// among it) and the package fetch's.
struct FetchContext {
  ScriptsArchiveContext scripts;
  PackageFetchContext packages;
};

// A run installs its packages from the release server when that is the chosen
// source and the portal was reached in this run; otherwise from the drive.
bool installsFromReleaseServer(const window::Controls& controls, const window::Fields& fields);

class FetchPhase {
 public:
  // What is fetched is taken as `trust` takes the release's files.
  FetchPhase(const FetchContext& context, Archiver& archiver, release::TransferWatch& watch,
             const release::ReleaseTrust& trust)
      : context_(context), archiver_(archiver), watch_(watch), trust_(trust) {}
  // Holds references into its own members: never copied.
  FetchPhase(const FetchPhase&) = delete;
  FetchPhase& operator=(const FetchPhase&) = delete;

  // Stop, with nothing closed, when the scripts archive could not be obtained,
  // the operator stopped, or the operator would not go on without what failed.
  release::StepResult run();
  // The packages whose archive is stored for the install.
  const FetchedPackages& packages() const { return packages_; }

 private:
  void showFetchControls();
  [[nodiscard]] bool operatorGoesOnWithout(const std::vector<std::string>& failures);
  release::StepResult stopUntouched();

  FetchContext context_;
  const window::RunWindow& run_{context_.scripts.runWindow};
  Archiver& archiver_;
  release::TransferWatch& watch_;
  const release::ReleaseTrust& trust_;
  FetchedPackages packages_;
};

}  // namespace update
