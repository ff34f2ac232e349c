// The package install from the release server: every catalogue record this
// terminal needs is downloaded, stored, backed up and extracted in place of
// the installed version, one after the other; failures go to the error list
// and never stop the phase.
#pragma once

#include <string>
#include <vector>

#include "net/http_client.h"
#include "release/transfer_watch.h"
#include "update/archiver.h"
#include "update/obtained_archive.h"
#include "update/package_steps.h"
#include "update/package_transfer.h"
#include "window/installation_settings.h"
#include "window/package_catalogue.h"
#include "window/package_phase_context.h"
#include "window/step_context.h"
#include "window/transfer_passes.h"
#include "window/view.h"

namespace release {
class OwnPlaces;
}  // namespace release

namespace update {

// What the install from the release server touches besides a package phase's
// context: the screen for the retry question, and the HTTP client, the
// settings and the pass state each archive's transfer runs on.
struct PackageInstallContext {
  window::PackagePhaseContext phase;
  window::View& view;
  net::HttpClient& IdHTTP1;
  const window::InstallationSettings& settings;
  window::TransferPasses passes;
};

class PackageInstallPhase {
 public:
  PackageInstallPhase(const PackageInstallContext& context, Archiver& archiver, release::TransferWatch& watch)
      : phase_(context.phase),
        view_(context.view),
        watch_(watch),
        transfer_(context.IdHTTP1, step_.files, context.settings, context.passes, watch),
        steps_(step_, archiver) {}
  // Holds references into its own members: never copied.
  PackageInstallPhase(const PackageInstallPhase&) = delete;
  PackageInstallPhase& operator=(const PackageInstallPhase&) = delete;

  // Walks the whole catalogue once, retrying a package as the operator and the
  // retry rule decide. Returns when the catalogue ends, stop request or not.
  void run();

 private:
  enum class [[nodiscard]] After{NextRecord, SameRecordAgain};

  bool selected(const window::PackageRecord& package, const release::OwnPlaces& ownPlaces);
  After installPackage(const window::PackageRecord& package);
  After notObtained(const window::PackageRecord& package);
  // The body passed the transfer's bound: the download is given up, not retried.
  After boundPassed(const window::PackageRecord& package);
  // The transfer the operator's stop cut, or the package it came before.
  After cancelledByOperator(const window::PackageRecord& package);
  void notInstalledAfterStop(const window::PackageRecord& package);
  void reportPackagesLeftByStop();
  // The SHA-256 of the received part file or of the stored copy; empty when the portal gave none to compare with.
  std::string archiveDigest(const window::PackageRecord& package, const ObtainedArchive& archive);
  After wrongDigest(const window::PackageRecord& package, const std::string& digest, const ObtainedArchive& archive);
  After retryRule(const window::PackageRecord& package, const char* questionStart);
  void endPackage(const window::PackageRecord& package);

  window::PackagePhaseContext phase_;
  const window::StepContext& step_{phase_.step};
  window::View& view_;
  release::TransferWatch& watch_;
  PackageTransfer transfer_;
  PackageSteps steps_;

  int ContadorDown = 1;
  std::string ArquivoDownload;
  bool ContinuaUpdate = false;
  // What the operator's stop left uninstalled, in catalogue order, each archive once.
  std::vector<std::string> leftByStop_;
};

}  // namespace update
