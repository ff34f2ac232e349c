// The package archives of a run from the release server, fetched while the
// suite still runs: every catalogue record the run will install is downloaded
// (or taken from the background pre-download), checked and stored in the
// download folder, one after the other, with the retries of a transfer.
// Nothing of the installation is touched here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "release/release_trust.h"
#include "release/transfer_watch.h"
#include "update/fetched_packages.h"
#include "update/obtained_archive.h"
#include "update/package_transfer.h"
#include "window/installation_settings.h"
#include "window/package_catalogue.h"
#include "window/package_phase_context.h"
#include "window/settings_row.h"
#include "window/step_context.h"
#include "window/transfer_passes.h"
#include "window/view.h"

namespace release {
class OwnPlaces;
}  // namespace release

namespace update {

// What the fetch touches besides a package phase's context: the screen for
// the retry question, and the HTTP client, the settings and the pass state
// each archive's transfer runs on.
struct PackageFetchContext {
  window::PackagePhaseContext phase;
  window::View& view;
  net::HttpClient& IdHTTP1;
  const window::InstallationSettings& settings;
  window::TransferPasses passes;
  // The release server's base address: the manifest names an archive by its path under it.
  const std::optional<window::SettingsRow>& LConfiguracoes;
};

class PackageFetch {
 public:
  // Each archive is taken as `trust` takes the release's files.
  PackageFetch(const PackageFetchContext& context, release::TransferWatch& watch, const release::ReleaseTrust& trust)
      : phase_(context.phase),
        view_(context.view),
        LConfiguracoes_(context.LConfiguracoes),
        watch_(watch),
        trust_(trust),
        transfer_(context.IdHTTP1, step_.files, context.settings, context.passes, watch) {}
  // Holds references into its own members: never copied.
  PackageFetch(const PackageFetch&) = delete;
  PackageFetch& operator=(const PackageFetch&) = delete;

  // Walks the whole catalogue once, retrying a package as the operator and the
  // retry rule decide; after the operator's stop nothing more is fetched.
  FetchedPackages run();

 private:
  enum class [[nodiscard]] After{NextRecord, SameRecordAgain};

  bool selected(const window::PackageRecord& package, const release::OwnPlaces& ownPlaces);
  After fetchPackage(std::size_t index, const window::PackageRecord& package);
  // The transfer (or the background's copy) and its checks; `stored` once the archive lies under its stored name.
  After obtainAndStore(const window::PackageRecord& package, const release::ManifestFile* signedEntry, bool& stored);
  After notObtained(const window::PackageRecord& package);
  // The body passed the transfer's bound: the download is given up, not retried.
  After boundPassed(const window::PackageRecord& package);
  // The transfer the operator's stop cut.
  After cancelledByOperator();
  // The SHA-256 of the received part file or of the stored copy; empty when the portal gave none to compare with.
  std::string archiveDigest(const window::PackageRecord& package, const ObtainedArchive& archive);
  After wrongDigest(const window::PackageRecord& package, const std::string& digest, const ObtainedArchive& archive);
  After retryRule(const window::PackageRecord& package, const char* questionStart);
  // Not the archive the maker signed: refused with its entry and box, never tried again.
  After refused(const window::PackageRecord& package, const std::string& reason);
  After staleCopy(const ObtainedArchive& archive);
  void endPackage();

  window::PackagePhaseContext phase_;
  const window::StepContext& step_{phase_.step};
  window::View& view_;
  const std::optional<window::SettingsRow>& LConfiguracoes_;
  release::TransferWatch& watch_;
  const release::ReleaseTrust& trust_;
  PackageTransfer transfer_;

  int ContadorDown = 1;
  std::string ArquivoDownload;
  FetchedPackages fetched_;
};

}  // namespace update
