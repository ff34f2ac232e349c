// A started server terminal at version 405 ready for the scripts phases: the
// release server is the test HTTP server, the download folder exists, the
// released version is 407 and the run's buttons are in their running state.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "db/query.h"
#include "support/archive_builder.h"
#include "support/http/test_http_server.h"
#include "support/started_window.h"
#include "window/installation_paths.h"

namespace updatetest {

inline constexpr const char* kDownloadFolder = "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\";
inline constexpr const char* kScriptsUrlPath = "/AtualizacaoSistema/Scripts.7z";

class DatabaseUpdateFixture : public testsupport::StartedWindow {
 public:
  void SetUp() override {
    StartedWindow::SetUp();
    start();
    ASSERT_TRUE(view.boxes.empty()) << view.boxTexts().front();
    ASSERT_TRUE(state().ConexaoLocal.isOpen());
    installation.createFolder(kDownloadFolder);
    window::SettingsRow settings;
    settings.FtpAtualizacoes = server.baseUrl() + "/";
    state().LConfiguracoes = settings;
    setReleased(407);
    // As the run leaves them after closing the programs.
    controls().BtnAtualizar.enabled = false;
    controls().BtnFechar.enabled = false;
    controls().BtnSalvar.enabled = false;
    controls().BtnCancelar.enabled = true;
    controls().PnGridAndamento.enabled = false;
  }

  void setReleased(int version) {
    fields().VersaoLiberado = std::to_string(version);
    controls().LbVersaoLiberada.caption = sixDigits(version);
  }
  void setInstalled(int version) {
    fields().vVersaoAtual = version;
    controls().LbVersaoAtual.caption = sixDigits(version);
  }
  void selectDriveMode() {
    controls().RbBuscaUnidadeLocal.checked = true;
    controls().RbBuscaServidorZoz.checked = false;
  }

  static std::string sixDigits(int version) {
    std::string text = std::to_string(version);
    return std::string(text.size() < 6 ? 6 - text.size() : 0, '0') + text;
  }
  static std::string scriptName(int version) { return sixDigits(version) + ".txt"; }

  // A script in the download folder (or any Windows folder).
  void writeScript(int version, const std::string& sql, const std::string& folder = kDownloadFolder) {
    installation.writeFile(folder + scriptName(version), sql);
  }
  bool exists(const std::string& windowsPath) const { return installation.files().fileExists(windowsPath); }

  // Serves a Scripts.7z holding these files.
  void serveScriptsArchive(const std::vector<std::pair<std::string, std::string>>& files) {
    const auto archive = installation.root() / "served-Scripts.7z";
    testsupport::make7zOfTexts(archive, files);
    server.serveFile(kScriptsUrlPath, archive);
  }

  // The rows of a one-column query on the local database, as root.
  std::vector<std::string> column(const std::string& select) {
    db::Connection root(test_support::rootSettings("quelix"));
    root.open();
    db::Query query(root);
    query.setSql(select);
    query.open();
    std::vector<std::string> values;
    for (query.first(); !query.eof(); query.next()) values.push_back(query.fieldByName("v").asString());
    return values;
  }

  const std::vector<journal::JournalRow>& rows() { return state().TbAndamento.rows(); }
  const std::vector<std::string>& errorLines() { return state().mErros.lines(); }

  testhttp::TestHttpServer server;
};

}  // namespace updatetest
