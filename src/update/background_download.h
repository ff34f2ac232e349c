// `DownloadArquivos`: the background pre-download. Started with "/SegundoPlano",
// the window fetches from the notification area what a later update run needs
// (archiver, scripts archive, every package this terminal takes), installs
// nothing, and reports only through the status line and the progress display.
#pragma once

#include <optional>
#include <string>

#include "db/connection.h"
#include "release/download_file.h"
#include "release/portal_connection.h"
#include "release/release_trust.h"
#include "release/transfer_watch.h"
#include "sysutil/drive_map.h"
#include "update/package_transfer.h"
#include "window/installation_settings.h"
#include "window/notices.h"
#include "window/package_catalogue.h"
#include "window/run_window.h"
#include "window/settings_row.h"
#include "window/transfer_passes.h"

namespace update {

// What the pre-download touches: the run's window (the status line, the
// progress bar, the fields it fills, the buttons it gives back, the window it
// restores), the local database and the settings row it loads from it, the
// portal, the installation's settings, the catalogue it fills and marks, the
// updater's own location (no record may point at it), the downloads of single
// files, and the transfer passes of the packages.
struct BackgroundDownloadContext {
  window::RunWindow runWindow;
  db::Connection& ConexaoLocal;
  std::optional<window::SettingsRow>& LConfiguracoes;
  db::Connection& ConexaoExterna;
  const window::InstallationSettings& settings;
  window::PackageCatalogue& cdsArquivosAtualizar;
  const sysutil::ProgramLocation& program;
  release::DownloadContext download;
  window::TransferPasses passes;

  release::PortalContext portal() const { return {ConexaoExterna, LConfiguracoes, settings}; }
};

class BackgroundDownload {
 public:
  BackgroundDownload(const BackgroundDownloadContext& context, release::TransferWatch& watch, window::Notices& notices)
      : context_(context),
        watch_(watch),
        notices_(notices),
        transfer_(context.download.IdHTTP1, context.runWindow.step.files, context.settings, context.passes, watch) {}
  // Holds references into its own members: never copied.
  BackgroundDownload(const BackgroundDownload&) = delete;
  BackgroundDownload& operator=(const BackgroundDownload&) = delete;

  // Blocks until the phase has ended; the window is back on the screen then,
  // and the release marker exists. When the package loop went through,
  // `SegundoPlano` is still set and the new-version notices run.
  void DownloadArquivos();

 private:
  // A failure exit: the run after it starts from scratch.
  struct Exit {};

  void fetchEverything();
  void loadSettings();
  // With the maker's key, the release's signed manifest: a refused one ends the phase.
  void verifyRelease();
  void fetchArchiverFile(const std::string& name, const std::string& target);
  void connectPortal();
  void readRelease();
  void fillCatalogue();
  void fetchScriptsArchive();
  [[nodiscard]] bool scriptsAttempts(const char* status);
  void fetchPackages();

  enum class [[nodiscard]] After{NextRecord, SameRecordAgain};
  After fetchPackage(window::PackageRecord& package);
  void storePackage(window::PackageRecord& package);
  After retryWhileAttemptsLeft();

  // Leaves the phase: clears `SegundoPlano`, shows `status` when given.
  [[noreturn]] void exit(const std::string& status, bool disconnectPortal);
  void ending();
  void writeReleaseMarker();

  BackgroundDownloadContext context_;
  const window::RunWindow& run_{context_.runWindow};
  const window::StepContext& step_{run_.step};
  release::TransferWatch& watch_;
  window::Notices& notices_;
  PackageTransfer transfer_;

  std::string VersaoLiberado2;
  // Unverified until verifyRelease has read the maker's key.
  release::ReleaseTrust trust_ = release::ReleaseTrust::unverified();
  int ContadorDown = 1;
  std::string ArquivoDownload;
};

}  // namespace update
