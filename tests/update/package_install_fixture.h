// A window without database on virtual time for the package install from the
// release server: real 7-Zip archives served by the test HTTP server, the
// transfer watch wired to the client as the main window wires it, the view
// firing `TimerDownload`, and every message processing advancing the clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "journal/error_list.h"
#include "journal_lines.h"
#include "release/transfer_watch.h"
#include "support/archive_builder.h"
#include "support/http/test_http_server.h"
#include "support/scripted_view.h"
#include "support/temp_installation.h"
#include "update/archiver.h"
#include "update/package_fetch.h"
#include "update/package_install_phase.h"
#include "update/phase_contexts.h"
#include "window/package_phase_context.h"
#include "window/window_state.h"

namespace updatetest {

inline const std::string kQuelix = "C:\\VOZUzavevoz\\Quelix\\";
inline const std::string kDownloads = kQuelix + "atualizacoes\\";
inline const std::string kBackups = kQuelix + "BackupAtualizacao\\";
inline const std::string kWebRoot = "C:\\xampp\\htdocs\\";

using Texts = std::vector<std::pair<std::string, std::string>>;

class PackageInstallSetup {
 public:
  PackageInstallSetup() {
    state->IdHTTP1.setWorkEvents({[this](std::int64_t announced) { watch.IdHTTP1WorkBegin(announced); },
                                  [this](std::int64_t count) { watch.IdHTTP1Work(count); },
                                  [this] { watch.IdHTTP1WorkEnd(); }});
    state->whileTransferring = [this] { watch.whileTransferring(); };
    view.attachTimer(state->timers.TimerDownload, [this] { watch.TimerDownloadTimer(); });
    view.onProcessMessages = [this] {
      clock.advance(step);
      if (duringTransfer && state->IdHTTP1.connected()) duringTransfer();
    };
    installation.createFolder(kDownloads);
    installation.createFolder(kBackups);
    installation.createFolder(kWebRoot);
  }

  // Builds the archive `arquivo` from texts and serves it; returns its URL.
  std::string publish(const std::string& arquivo, const Texts& files) {
    const auto archive = installation.root() / "servidor" / arquivo;
    std::filesystem::create_directories(archive.parent_path());
    testsupport::make7zOfTexts(archive, files);
    server.serveFile(packagePath(arquivo), archive);
    return server.url(packagePath(arquivo));
  }
  static std::string packagePath(const std::string& arquivo) { return "/AtualizacaoSistema/pacotes/" + arquivo; }

  window::PackageRecord& addPackage(const std::string& arquivo, const std::string& CaminhoLocal,
                                    const std::string& ExePasta, const std::string& url) {
    window::PackageRecord record;
    record.Id = static_cast<int>(state->cdsArquivosAtualizar.size()) + 1;
    record.Arquivo = arquivo;
    record.CaminhoRemoto = url;
    record.CaminhoLocal = CaminhoLocal;
    record.ExePasta = ExePasta;
    record.Baixou2Plano = "False";
    state->cdsArquivosAtualizar.append(record);
    return state->cdsArquivosAtualizar.records().back();
  }

  // The fetch while the suite still runs, then the install.
  void runPhase() {
    update::Archiver archiver(state->files, state->settings, [this] { state->processMessages(); });
    const update::FetchedPackages fetched =
        update::PackageFetch(update::packageFetchContext(*state), watch, trust).run();
    update::PackageInstallPhase(window::packagePhaseContext(*state), archiver, fetched).run();
  }

  // Every journal row as "Tipo | AcaoExecutada | LocalSalvamento | Situacao".
  std::vector<std::string> rows() const { return journalLines(state->TbAndamento); }

  // The message lines of the error list, each checked to follow its separator.
  std::vector<std::string> errorEntries() const { return errorMessages(state->mErros); }

  std::size_t requests(const std::string& arquivo, const std::string& method) const {
    const auto all = server.requestsFor(packagePath(arquivo));
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const auto& request) { return request.method == method; }));
  }

  std::string file(const std::string& windowsPath) const { return installation.readFile(windowsPath); }
  bool exists(const std::string& windowsPath) const {
    return std::filesystem::exists(installation.hostPath(windowsPath));
  }
  std::vector<std::string> archiveNames(const std::string& windowsPath) const {
    auto names = testsupport::list7z(installation.hostPath(windowsPath));
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::TempInstallation installation;
  sysutil::VirtualClock clock;
  testsupport::ScriptedView view{clock};
  std::unique_ptr<window::WindowState> state = std::make_unique<window::WindowState>(
      view,
      window::Platform{clock, installation.files(), {"C:\\VOZUzavevoz\\Quelix\\RADOvidadevoze.exe", kQuelix, "C:"}});
  release::TransferWatch watch{release::transferWatchContext(*state)};
  testhttp::TestHttpServer server;
  std::chrono::milliseconds step{10};    // virtual time each message processing takes
  std::function<void()> duringTransfer;  // runs at every message processing while the client is connected
  release::ReleaseTrust trust = release::ReleaseTrust::unverified();
};

class PackageInstallFixture : public ::testing::Test, public PackageInstallSetup {};

}  // namespace updatetest
