// The package install from the release server: every catalogue record this
// terminal needs is downloaded, stored, backed up and extracted in place of
// the installed version, one after the other; failures go to the error list
// and never stop the phase.
#pragma once

#include <string>
#include <vector>

#include "release/transfer_watch.h"
#include "update/archiver.h"
#include "update/obtained_archive.h"
#include "update/package_steps.h"
#include "update/package_transfer.h"
#include "window/package_catalogue.h"
#include "window/step_context.h"
#include "window/transfer_passes.h"
#include "window/window_state.h"

namespace update {

class PackageInstallPhase {
 public:
  PackageInstallPhase(window::WindowState& state, Archiver& archiver, release::TransferWatch& watch)
      : state_(state),
        watch_(watch),
        transfer_(state.IdHTTP1, state.files, state.settings, window::transferPasses(state), watch),
        steps_(window::stepContext(state), archiver) {}

  // Walks the whole catalogue once, retrying a package as the operator and the
  // retry rule decide. Returns when the catalogue ends, stop request or not.
  void run();

 private:
  enum class [[nodiscard]] After{NextRecord, SameRecordAgain};

  bool selected(const window::PackageRecord& package);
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

  window::WindowState& state_;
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
