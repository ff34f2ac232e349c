// The package install from the release server, once the suite is closed:
// every catalogue record this terminal needs whose archive the fetch stored is
// backed up and extracted in place of the installed version, one after the
// other; failures go to the error list and never stop the phase.
#pragma once

#include <string>
#include <vector>

#include "update/archiver.h"
#include "update/fetched_packages.h"
#include "update/package_steps.h"
#include "window/package_catalogue.h"
#include "window/package_phase_context.h"
#include "window/step_context.h"

namespace release {
class OwnPlaces;
}  // namespace release

namespace update {

class PackageInstallPhase {
 public:
  PackageInstallPhase(const window::PackagePhaseContext& context, Archiver& archiver, const FetchedPackages& fetched)
      : phase_(context), steps_(step_, archiver), fetched_(fetched) {}
  // Holds references into its own members: never copied.
  PackageInstallPhase(const PackageInstallPhase&) = delete;
  PackageInstallPhase& operator=(const PackageInstallPhase&) = delete;

  // Walks the whole catalogue once. Returns when the catalogue ends, stop request or not.
  void run();

 private:
  bool selected(const window::PackageRecord& package, const release::OwnPlaces& ownPlaces);
  void installPackage(const window::PackageRecord& package);
  void notInstalledAfterStop(const window::PackageRecord& package);
  void reportPackagesLeftByStop();

  window::PackagePhaseContext phase_;
  const window::StepContext& step_{phase_.step};
  PackageSteps steps_;
  const FetchedPackages& fetched_;
  // What the operator's stop left uninstalled, in catalogue order, each archive once.
  std::vector<std::string> leftByStop_;
};

}  // namespace update
