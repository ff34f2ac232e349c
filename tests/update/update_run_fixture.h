// A whole installation for end-to-end runs: the server terminal at version 405
// on the private MariaDB server, the portal with this client's release row and
// package table, the release server (test HTTP server) with real 7-Zip
// archives, the suite's programs running and its two services started, all on
// virtual time with a scripted view.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "db/query.h"
#include "journal_lines.h"
#include "support/archive_builder.h"
#include "support/http/test_http_server.h"
#include "support/release_signer.h"
#include "support/started_window.h"
#include "support/suite_programs.h"
#include "support/suite_services.h"

namespace updatetest {

inline constexpr const char* kPortalAccount = "portal";
inline constexpr const char* kPortalPassword = "Portal-2026";
// The extra SQL the portal holds for client 007, as the maker released it.
inline constexpr const char* kPortalSql = "UPDATE quelix.parametros SET Fantasia_empre = 'Padaria Nova' WHERE Id = 1;";
inline constexpr const char* kMakerKeyFile = "C:\\VOZUzavevoz\\Quelix\\ChaveAtualizacao.pub";

struct Package {
  std::string Arquivo;
  std::string CaminhoLocal;
  std::string ExePasta;
};

class UpdateRunFixture : public testsupport::StartedWindow {
 public:
  void SetUp() override {
    StartedWindow::SetUp();
    writeSettings("[Cliente]\nCodigo=7\n" + services.settingsSection());
    services.start("RAVAravud");
    services.start("RODUvoruze");

    sql("CREATE USER IF NOT EXISTS 'portal'@'%' IDENTIFIED BY 'Portal-2026'");
    sql("GRANT SELECT ON duzivazurezeduziv.* TO 'portal'@'%'");
    const auto& db = test_support::testServer();
    sql("UPDATE quelix.configuracoes SET FtpAtualizacoes = '" + server.baseUrl() + "/', ConsultaServerIP = '" +
        encipher("127.0.0.1:" + std::to_string(db.port)) + "', ConsultaServerUsuario = '" + encipher(kPortalAccount) +
        "', ConsultaServerSenha = '" + encipher(kPortalPassword) + "', ConsultaServerBase = '', HabilitaNFe = 'S'");
    sql("INSERT INTO duzivazurezeduziv.clientes (id, codigo, versao_sistema, versao_bd, ScriptRodar) VALUES "
        "(1, '007', '2.0.407', '407', 'UPDATE quelix.parametros SET Fantasia_empre = ''Padaria Nova'' WHERE Id = 1;')");

    serveReleased("/AtualizacaoSistema/7zG.exe", "7-Zip graphical front end of the suite");
    serveReleased("/AtualizacaoSistema/7z.dll", "7-Zip library of the suite");
    installation.createFolder("C:\\VOZUzavevoz\\Quelix\\atualizacoes\\");
  }

  // Starts the window once, with its transfer watchdog ticking on virtual time.
  app::TF_AtualizadorBase& start() {
    StartedWindow::start();
    view.attachTimer(state().timers.TimerDownload, [this] { window->TimerDownloadTimer(); });
    return *window;
  }

  // The scripts archive of the release server: (file name, SQL text) pairs.
  void releaseScripts(const std::vector<std::pair<std::string, std::string>>& files) {
    const auto archive = installation.root() / "release" / "Scripts.7z";
    testsupport::make7zOfTexts(archive, files);
    serveReleasedFile("/AtualizacaoSistema/Scripts.7z", archive);
  }

  // A package of the portal's table served by the release server: its archive
  // holds `entries` made from texts (a file package: one entry; a folder
  // package: entries under the folder's name).
  void releasePackage(int id, const Package& package, const std::vector<std::pair<std::string, std::string>>& entries) {
    const auto archive = installation.root() / "release" / package.Arquivo;
    testsupport::make7zOfTexts(archive, entries);
    serveReleasedFile("/pacotes/" + package.Arquivo, archive);
    sql("INSERT INTO duzivazurezeduziv.ArquivosAtualizacao (id, Arquivo, CaminhoRemoto, CaminhoLocal, ExePasta) "
        "VALUES (" +
        std::to_string(id) + ", '" + package.Arquivo + "', '" + server.url("/pacotes/" + package.Arquivo) + "', '" +
        escaped(package.CaminhoLocal) + "', '" + package.ExePasta + "')");
  }

  // A file package whose new version is the suite's stand-in program, so it can be reopened.
  void releaseProgramPackage(int id, const Package& package) {
    const auto folder = installation.root() / "release-program";
    std::filesystem::create_directories(folder);
    const std::string name = package.CaminhoLocal.substr(package.CaminhoLocal.rfind('\\') + 1);
    std::filesystem::copy_file(programs.install("C:\\stub\\" + name), folder / name,
                               std::filesystem::copy_options::overwrite_existing);
    const auto archive = installation.root() / "release" / package.Arquivo;
    testsupport::make7z(archive, folder, {name});
    serveReleasedFile("/pacotes/" + package.Arquivo, archive);
    sql("INSERT INTO duzivazurezeduziv.ArquivosAtualizacao (id, Arquivo, CaminhoRemoto, CaminhoLocal, ExePasta) "
        "VALUES (" +
        std::to_string(id) + ", '" + package.Arquivo + "', '" + server.url("/pacotes/" + package.Arquivo) + "', '" +
        escaped(package.CaminhoLocal) + "', '" + package.ExePasta + "')");
  }

  // A file of the release server, remembered for the release's manifest.
  void serveReleased(const std::string& path, const std::string& bytes) {
    server.serveText(path, bytes);
    released[path] = bytes;
  }
  void serveReleasedFile(const std::string& path, const std::filesystem::path& file) {
    server.serveFile(path, file);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    released[path] = bytes.str();
  }

  // The manifest of the release as the server offers it now: every file served
  // through serveReleased, and the portal's SQL of client 007.
  std::string releaseManifest(std::int64_t release) const {
    std::string manifest = testsupport::ReleaseSigner::header(release);
    for (const auto& [path, bytes] : released) manifest += testsupport::ReleaseSigner::fileLine(path.substr(1), bytes);
    return manifest + testsupport::ReleaseSigner::sqlLine("7", kPortalSql);
  }
  // The maker's key installed and `manifest` published with `signature` beside the release.
  void publishSigned(const testsupport::ReleaseSigner& signer, const std::string& manifest,
                     const std::string& signature) {
    installation.writeFile(kMakerKeyFile, signer.publicKey());
    server.serveText("/AtualizacaoSistema/ManifestoAtualizacao.txt", manifest);
    server.serveText("/AtualizacaoSistema/ManifestoAtualizacao.txt.minisig", signature);
  }
  // The release as it stands signed by `signer` as release `number`, the key installed.
  void signRelease(const testsupport::ReleaseSigner& signer, std::int64_t number) {
    const std::string manifest = releaseManifest(number);
    publishSigned(signer, manifest, signer.sign(manifest, testsupport::ReleaseSigner::releaseComment(number)));
  }

  static std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
  }

  // The journal as "Tipo | AcaoExecutada | LocalSalvamento | Situacao" lines.
  std::vector<std::string> journal() const { return journalLines(window->state().TbAndamento); }
  bool journalHas(const std::string& line) const {
    const auto rows = journal();
    return std::find(rows.begin(), rows.end(), line) != rows.end();
  }
  std::string lastRow() const { return journal().empty() ? std::string() : journal().back(); }

  std::string queryOne(const std::string& statement) {
    db::Connection root(test_support::rootSettings());
    root.open();
    db::Query query(root);
    query.setSql(statement);
    query.open();
    return query.rowCount() == 0 ? std::string("<no row>") : query.fieldByName(query.fieldNames().front()).asString();
  }

  testhttp::TestHttpServer server;
  std::map<std::string, std::string> released;  // path on the release server, bytes
  testsupport::SuiteServices services;
  testsupport::SuitePrograms programs{installation};
};

}  // namespace updatetest
