// `DownloadFile`: fetches one URL of the release server into one local file
// (the archiver files and the scripts archive).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "net/http_client.h"
#include "release/release_trust.h"
#include "sysutil/files.h"
#include "sysutil/message_pump.h"
#include "window/control.h"
#include "window/installation_settings.h"
#include "window/settings_row.h"
#include "window/view.h"

namespace window {
class WindowState;
}

namespace release {

// What a download touches of the window: its HTTP client and file operations,
// the silence limit of the installation's settings, the release server named
// by `LConfiguracoes` (whose scripts are optional downloads), the progress
// bar, the message pump and the error box.
struct DownloadContext {
  net::HttpClient& IdHTTP1;
  const sysutil::Files& files;
  const window::InstallationSettings& settings;
  const std::optional<window::SettingsRow>& LConfiguracoes;
  window::Control& BarraAtual;
  sysutil::ProcessMessages processMessages;
  std::function<void(const window::MessageBox&)> show;
};

DownloadContext downloadContext(window::WindowState& state);

// True when the GET request completed. On failure the partial file is removed
// (a later presence test must not take it for a good file) and, unless the
// server said 404, the transfer was cut from this side (the operator's stop)
// or the URL is a script of the release server, an error box shows the URL
// and the error. Throws std::system_error when the local file
// cannot be created, before any request is made.
[[nodiscard]] bool DownloadFile(const DownloadContext& context, const std::string& SourceFile,
                                const std::string& TargetFile);

// DownloadFile of a file the maker's manifest lists as `signedEntry`: read no
// further than its signed size, and given its name only when its size and
// SHA-256 are the signed ones. Otherwise nothing is left, no box is shown and
// `refusal` says why.
[[nodiscard]] bool DownloadSignedFile(const DownloadContext& context, const std::string& SourceFile,
                                      const std::string& TargetFile, const ManifestFile& signedEntry,
                                      std::string& refusal);

// A file of the release server as the run's trust takes it: without a key,
// DownloadFile; with one, DownloadSignedFile of its manifest entry, and a file
// the manifest does not list is refused without a request.
[[nodiscard]] bool fetchReleaseFile(const DownloadContext& context, const ReleaseTrust& trust,
                                    const std::string& SourceFile, const std::string& TargetFile, std::string& refusal);

// The host of an http(s) URL ("" when it has none).
std::string urlHost(const std::string& url);

}  // namespace release
