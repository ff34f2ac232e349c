// `DownloadArquivos`: the background pre-download. Started with "/SegundoPlano",
// the window fetches from the notification area what a later update run needs
// (archiver, scripts archive, every package this terminal takes), installs
// nothing, and reports only through the status line and the progress display.
#pragma once

#include <string>

#include "release/transfer_watch.h"
#include "update/package_transfer.h"
#include "window/notices.h"
#include "window/package_catalogue.h"
#include "window/transfer_passes.h"
#include "window/window_state.h"

namespace update {

class BackgroundDownload {
 public:
  BackgroundDownload(window::WindowState& state, release::TransferWatch& watch, window::Notices& notices)
      : state_(state),
        watch_(watch),
        notices_(notices),
        transfer_(state.IdHTTP1, state.files, state.settings, window::transferPasses(state), watch) {}

  // Blocks until the phase has ended; the window is back on the screen then,
  // and the release marker exists. When the package loop went through,
  // `SegundoPlano` is still set and the new-version notices run.
  void DownloadArquivos();

 private:
  // A failure exit: the run after it starts from scratch.
  struct Exit {};

  void fetchEverything();
  void loadSettings();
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

  window::WindowState& state_;
  release::TransferWatch& watch_;
  window::Notices& notices_;
  PackageTransfer transfer_;

  std::string VersaoLiberado2;
  int ContadorDown = 1;
  std::string ArquivoDownload;
};

}  // namespace update
