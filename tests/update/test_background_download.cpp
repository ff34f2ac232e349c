// The background pre-download started by "/SegundoPlano" and the run that
// reuses it, against the private MariaDB server with the portal, the test HTTP
// server with its faults and real 7-Zip archives; the scripted view stands for
// the screen and the notification area, time is virtual.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/http/http_fault.h"
#include "update_run_fixture.h"

namespace {

using namespace std::chrono_literals;
using testhttp::Fault;
using testhttp::Framing;
using updatetest::Package;
using window::FontColor;

constexpr const char* kDownloads = "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\";
constexpr const char* kMarker = "C:\\VOZUzavevoz\\Quelix\\Temp\\LiberaUpdate.txt";
constexpr const char* kScriptsPath = "/AtualizacaoSistema/Scripts.7z";
constexpr const char* kFinished = "Arquivos Baixados com Sucesso em 2º Plano";
constexpr const char* kSuccess = "processo | Atualização Finalizada | Finalizada (COM SUCESSO) | Sucesso";
const std::pair<std::string, std::string> kDownloadBalloon{
    "Download de Arquivos", "O sistema irá baixar os arquivos para atualização, Assim que terminar iremos te avisar !"};
const std::pair<std::string, std::string> kNewVersionBalloon{
    "Nova atualização", "Uma NOVA VERSÃO do sistema foi baixada. Para Atualizar, Clique aqui !"};

const Package kREVEvorive{"REVEvorive.7z", "C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe", "Exe"};
const Package kZEREzevezoRovidu{"ZEREzevezoRovidu.7z", "C:\\VOZUzavevoz\\Quelix\\ZEREzevezoRovidu.exe", "Exe"};
const Package kCartaoCliente{"CartaoCliente.7z", "C:\\VOZUzavevoz\\Quelix\\CartaoCliente.dll", "Exe"};
const Package kSchemas{"Schemas.7z", "C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas", "Pasta"};

class BackgroundDownload : public updatetest::UpdateRunFixture {
 protected:
  void SetUp() override {
    UpdateRunFixture::SetUp();
    installation.createFolder("C:\\VOZUzavevoz\\Quelix\\Temp\\");
    releaseScripts({{"000405.txt", "ALTER TABLE cest ADD COLUMN demo405 INT NULL;\n"},
                    {"000406.txt", "SELECT 406;\n"},
                    {"000407.txt", "UPDATE configuracoes SET ultima_atualizacao = '000407';\n"}});
  }

  // Starts the program with the switch, the window's timers on virtual time.
  void startInBackground() {
    StartedWindow::start({"F:\\Atualizador\\RADOvidadevoze.exe", "/SegundoPlano"});
    ASSERT_TRUE(view.boxes.empty()) << view.boxTexts().front();
    auto& timers = state().timers;
    view.attachTimer(timers.TimerDownload, [this] { window->TimerDownloadTimer(); });
    view.attachTimer(timers.TmMinimizar, [this] { window->TmMinimizarTimer(); });
    view.attachTimer(timers.TimerBalao, [this] { window->TimerBalaoTimer(); });
    view.attachTimer(timers.TimerPanelAviso, [this] { window->TimerPanelAvisoTimer(); });
  }

  // Lets `TmMinimizar` fire: the whole phase runs inside that tick.
  void runPhase() {
    ASSERT_TRUE(state().timers.TmMinimizar.enabled);
    view.processMessages();
    clock.advance(1ms);
    view.processMessages();
    ASSERT_FALSE(state().timers.TmMinimizar.enabled);
    ASSERT_FALSE(state().backgroundInProgress);
  }

  // Each status line the phase shows, in order, into `statuses`.
  void recordStatuses() {
    view.onProcessMessages = [this] {
      const std::string& status = controls().LbGeral.caption;
      if (statuses.empty() || statuses.back() != status) statuses.push_back(status);
    };
  }
  std::vector<std::string> statuses;

  std::size_t gets(const std::string& path) const {
    const auto requests = server.requestsFor(path);
    return static_cast<std::size_t>(
        std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.method == "GET"; }));
  }
  std::string mark(const std::string& arquivo) {
    for (const auto& record : state().cdsArquivosAtualizar.records()) {
      if (record.Arquivo == arquivo) return record.Baixou2Plano;
    }
    return "<no record>";
  }
  bool stored(const std::string& arquivo) { return installation.files().fileExists(kDownloads + arquivo); }

  // What every ending leaves: the window back, update enabled, close hidden,
  // the marker there; nothing in the journal or the error list.
  void expectEnding() {
    EXPECT_TRUE(view.windowShown);
    EXPECT_TRUE(controls().BtnAtualizar.enabled);
    EXPECT_FALSE(controls().BtnFechar.visible);
    EXPECT_EQ(installation.readFile(kMarker), "Pronto\r\n");
    EXPECT_TRUE(state().TbAndamento.empty());
    EXPECT_TRUE(state().mErros.isEmptyTrimmed()) << state().mErros.text();
  }
  void expectFailureExit(const std::string& status) {
    expectEnding();
    EXPECT_EQ(controls().LbGeral.caption, status);
    EXPECT_FALSE(fields().SegundoPlano);
    EXPECT_EQ(view.balloons, (std::vector<std::pair<std::string, std::string>>{kDownloadBalloon}));
    EXPECT_FALSE(controls().PnAvisoClique.visible);
    EXPECT_FALSE(state().timers.TimerBalao.enabled);
    EXPECT_FALSE(state().timers.TimerPanelAviso.enabled);
  }
};

TEST_F(BackgroundDownload, WithoutTheSwitchNothingStarts) {
  StartedWindow::start();
  EXPECT_FALSE(state().timers.TmMinimizar.enabled);
  EXPECT_TRUE(view.balloons.empty());
  EXPECT_EQ(view.minimizeCalls, 0);
}

TEST_F(BackgroundDownload, BalloonClickWithoutANoticeDoesNothingAndADoubleClickShowsTheWindow) {
  StartedWindow::start();
  view.minimizeToTray();
  window->bsTrayIcon1BalloonHintClick();
  EXPECT_FALSE(view.windowShown);
  EXPECT_TRUE(state().TbAndamento.empty());
  window->bsTrayIcon1DblClick();
  EXPECT_TRUE(view.windowShown);
  EXPECT_TRUE(state().TbAndamento.empty());
}

TEST_F(BackgroundDownload, EmptyReleaseHostEndsAtOnceWithItsText) {
  sql("UPDATE quelix.configuracoes SET FtpAtualizacoes = ''");
  startInBackground();
  runPhase();
  EXPECT_EQ(view.minimizeCalls, 1);
  expectFailureExit("Host de Hospedagem ZOZ não parametrizado nas Configurações !");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(BackgroundDownload, EmptyPortalSettingEndsWithItsText) {
  sql("UPDATE quelix.configuracoes SET ConsultaServerSenha = ''");
  startInBackground();
  runPhase();
  expectFailureExit("Parâmetros para Conexão com Banco de Dados ZOZ não parametrizado nas Configurações !");
}

TEST_F(BackgroundDownload, UnreachablePortalEndsWithItsText) {
  sql("UPDATE quelix.configuracoes SET ConsultaServerIP = '" + encipher("127.0.0.1:1") + "'");
  startInBackground();
  runPhase();
  expectFailureExit("Falha ao Conectar no servidor ZOZ");
}

TEST_F(BackgroundDownload, NoReleaseRowEndsWithoutATextAndTheRunStartsFromScratch) {
  sql("DELETE FROM duzivazurezeduziv.clientes");
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  startInBackground();
  runPhase();
  expectFailureExit("Conectando no Servidor: 127.0.0.1");
  EXPECT_TRUE(server.requestsFor(kScriptsPath).empty());
  EXPECT_EQ(gets("/pacotes/REVEvorive.7z"), 0u);
}

TEST_F(BackgroundDownload, DatabaseAtTheReleasedVersionFetchesNoScripts) {
  sql("UPDATE duzivazurezeduziv.clientes SET versao_bd = '405'");
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  startInBackground();
  runPhase();
  EXPECT_TRUE(server.requestsFor(kScriptsPath).empty());
  EXPECT_FALSE(fields().BaixouScripts);
  EXPECT_TRUE(fields().SegundoPlano);
  EXPECT_EQ(mark("REVEvorive.7z"), "True");
  EXPECT_EQ(controls().LbGeral.caption, kFinished);
  expectEnding();
}

// The texts the pre-download shares with the run: its status line while it
// fetches the scripts and replaces an earlier copy of a package.
TEST_F(BackgroundDownload, StatusLineNamesEachStepInTheRunsWords) {
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  installation.writeFile(std::string(kDownloads) + "REVEvorive.7z", "copia antiga");
  startInBackground();
  recordStatuses();
  runPhase();
  const std::string stored = std::string(kDownloads) + "REVEvorive.7z";
  const std::vector<std::string> steps = {
      "Scripts baixados com sucesso",          "Baixando novos executáveis do servidor",
      "Baixando REVEvorive.7z do servidor...", "Apagando: " + stored,
      "Salvando arquivo: " + stored,           kFinished};
  auto at = statuses.begin();
  for (const auto& step : steps) {
    at = std::find(at, statuses.end(), step);
    ASSERT_NE(at, statuses.end()) << "missing or out of order: " << step;
  }
  expectEnding();
}

// A release server without the scripts archive: both rounds of attempts fail
// and the phase ends with the run's words for it.
TEST_F(BackgroundDownload, ScriptsArchiveTheServerLacksEndsWithItsText) {
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  server.addFault(kScriptsPath, Fault::status(404));
  startInBackground();
  runPhase();
  expectFailureExit("Falha ao baixar os scripts");
  EXPECT_EQ(gets("/pacotes/REVEvorive.7z"), 0u);
}

// The installation lacks its download folder: the phase ends as a failure exit
// that names the error, and the ending still runs.
TEST_F(BackgroundDownload, MissingDownloadFolderEndsThePhaseWithTheError) {
  std::filesystem::remove_all(installation.hostPath(kDownloads));
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  startInBackground();
  runPhase();
  EXPECT_EQ(controls().LbGeral.caption.rfind("Erro: ", 0), 0u) << controls().LbGeral.caption;
  EXPECT_FALSE(fields().SegundoPlano);
  EXPECT_EQ(view.balloons, (std::vector<std::pair<std::string, std::string>>{kDownloadBalloon}));
  EXPECT_TRUE(view.windowShown);
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_EQ(installation.readFile(kMarker), "Pronto\r\n");
}

// A row of the portal's table that would store its archive outside the
// download folder, or install outside the installation, is never fetched; the
// sound row beside it is.
TEST_F(BackgroundDownload, RowsThatFailTheRecordCheckAreNeitherRequestedNorWritten) {
  sql("UPDATE duzivazurezeduziv.clientes SET versao_bd = '405'");
  struct Hostile {
    const char* what;
    std::string Arquivo;
    std::string CaminhoLocal;
    std::string servedAt;
  };
  const Hostile hostile[] = {
      {"archive name climbing out of the download folder", "..\\Fora.7z", "C:\\VOZUzavevoz\\Quelix\\Fora.exe",
       "/pacotes/Fora.7z"},
      {"archive name climbing to the drive's root", "..\\..\\..\\ForaDoDisco.7z",
       "C:\\VOZUzavevoz\\Quelix\\ForaDoDisco.exe", "/pacotes/ForaDoDisco.7z"},
      {"target outside the installation", "ForaDoSistema.7z", "C:\\Windows\\System32\\ForaDoSistema.dll",
       "/pacotes/ForaDoSistema.7z"},
  };
  const auto sources = installation.root() / "release";
  int id = 0;
  for (const Hostile& row : hostile) {
    const auto archive = sources / row.servedAt.substr(row.servedAt.rfind('/') + 1);
    testsupport::make7zOfTexts(archive, {{"Fora.exe", "de fora"}});
    server.serveFile(row.servedAt, archive);
    sql("INSERT INTO duzivazurezeduziv.ArquivosAtualizacao (id, Arquivo, CaminhoRemoto, CaminhoLocal, ExePasta) "
        "VALUES (" +
        std::to_string(++id) + ", '" + escaped(row.Arquivo) + "', '" + server.url(row.servedAt) + "', '" +
        escaped(row.CaminhoLocal) + "', 'Exe')");
  }
  // The sound row comes after them: the loop goes on past a refused row.
  releasePackage(++id, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  startInBackground();
  runPhase();

  EXPECT_EQ(controls().LbGeral.caption, kFinished);
  EXPECT_EQ(gets("/pacotes/REVEvorive.7z"), 1u);
  EXPECT_EQ(mark("REVEvorive.7z"), "True");
  EXPECT_TRUE(stored("REVEvorive.7z"));
  for (const Hostile& row : hostile) {
    SCOPED_TRACE(row.what);
    EXPECT_TRUE(server.requestsFor(row.servedAt).empty());
    EXPECT_EQ(mark(row.Arquivo), "False");
  }
  // Nothing of theirs anywhere in the tree but the release server's own copies.
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(installation.root())) {
    const bool releaseServerCopy = *entry.path().lexically_relative(sources).begin() != "..";
    if (!releaseServerCopy && entry.path().filename().string().rfind("Fora", 0) == 0)
      written.push_back(entry.path().string());
  }
  EXPECT_TRUE(written.empty()) << testing::PrintToString(written);
  expectEnding();
}

// The whole story: packages that fail and succeed in the background, the
// notices, the click on the balloon, the run that reuses what was stored, and
// a second run in the same process that starts from scratch.
TEST_F(BackgroundDownload, PreDownloadThenTheRunFromTheBalloonReusesItsFiles) {
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova REVEvorive"}});
  releasePackage(2, kZEREzevezoRovidu, {{"ZEREzevezoRovidu.exe", "nova ZEREzevezoRovidu"}});
  releasePackage(3, kCartaoCliente, {{"CartaoCliente.dll", "nova CartaoCliente"}});
  releasePackage(4, kSchemas, {{"Schemas/nfe.xsd", "esquema novo"}});
  // Two attempts of five passes each without a length, then a good body.
  server.addFault("/pacotes/REVEvorive.7z", Fault::framing(Framing::Chunked).onlyFor(10));
  // Never a good body in the background: three attempts, then the next package.
  server.addFault("/pacotes/ZEREzevezoRovidu.7z", Fault::framing(Framing::Chunked).onlyFor(15));
  // A copy of an earlier download is replaced.
  installation.writeFile(std::string(kDownloads) + "CartaoCliente.7z", "copia antiga");
  // The server closes the connection once: tried again at once.
  server.addFault("/pacotes/Schemas.7z", Fault::cutAfter(10).onlyFor(1));
  installation.writeFile(kMarker, "de outro programa\r\n");
  startInBackground();

  bool clickedDuringThePhase = false;
  view.onProcessMessages = [&] {
    if (!clickedDuringThePhase && state().backgroundInProgress &&
        controls().LbGeral.caption.rfind("Baixando REVEvorive.7z", 0) == 0) {
      clickedDuringThePhase = true;
      EXPECT_FALSE(view.windowShown);
      window->bsTrayIcon1BalloonHintClick();
      EXPECT_TRUE(view.windowShown);
      EXPECT_FALSE(controls().BtnAtualizar.enabled);
      EXPECT_TRUE(state().TbAndamento.empty());  // no run started
    }
  };
  runPhase();
  view.onProcessMessages = nullptr;

  EXPECT_TRUE(clickedDuringThePhase);
  EXPECT_EQ(gets("/pacotes/REVEvorive.7z"), 11u);
  EXPECT_EQ(gets("/pacotes/ZEREzevezoRovidu.7z"), 15u);
  EXPECT_EQ(gets("/pacotes/Schemas.7z"), 2u);
  EXPECT_EQ(gets(kScriptsPath), 1u);
  EXPECT_EQ(mark("REVEvorive.7z"), "True");
  EXPECT_EQ(mark("ZEREzevezoRovidu.7z"), "False");
  EXPECT_EQ(mark("CartaoCliente.7z"), "True");
  EXPECT_EQ(mark("Schemas.7z"), "True");
  EXPECT_FALSE(stored("ZEREzevezoRovidu.7z"));
  EXPECT_EQ(testsupport::list7z(installation.hostPath(std::string(kDownloads) + "CartaoCliente.7z")),
            std::vector<std::string>{"CartaoCliente.dll"});
  EXPECT_TRUE(stored("Scripts.7z"));
  EXPECT_TRUE(fields().SegundoPlano);
  EXPECT_TRUE(fields().BaixouScripts);
  EXPECT_TRUE(fields().BaixouListaArq);
  EXPECT_EQ(installation.readFile(kMarker), "de outro programa\r\n");  // left as it was
  EXPECT_TRUE(view.windowShown);
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_FALSE(controls().BtnFechar.visible);
  EXPECT_EQ(controls().LbGeral.caption, kFinished);
  EXPECT_EQ(fields().OrigemAviso, "TerminoDownload");
  EXPECT_EQ(view.balloons, (std::vector<std::pair<std::string, std::string>>{kDownloadBalloon, kNewVersionBalloon}));
  EXPECT_EQ(view.balloonIcons.back(), window::MessageIcon::Warning);
  EXPECT_TRUE(state().TbAndamento.empty());
  EXPECT_TRUE(state().mErros.isEmptyTrimmed());
  EXPECT_TRUE(view.boxes.empty()) << view.boxTexts().front();

  // Minimised, the window comes back with a new balloon 20 seconds later.
  view.minimizeToTray();
  const int fronts = view.bringToFrontCalls;
  clock.advance(19s);
  view.processMessages();
  EXPECT_FALSE(view.windowShown);
  clock.advance(1s);
  view.processMessages();
  EXPECT_TRUE(view.windowShown);
  EXPECT_EQ(view.bringToFrontCalls, fronts + 1);
  EXPECT_EQ(view.balloons.size(), 3u);
  EXPECT_EQ(view.balloons.back(), kNewVersionBalloon);
  EXPECT_TRUE(state().timers.TimerBalao.enabled);

  // The blink step: arrow and caption colour flip together every 500 ms.
  ASSERT_TRUE(controls().PnAvisoClique.visible);
  for (int step = 0; step < 4; ++step) {
    const bool arrow = controls().img01.visible;
    const FontColor colour = controls().BtnAtualizar.fontColor;
    clock.advance(500ms);
    view.processMessages();
    EXPECT_NE(controls().img01.visible, arrow) << step;
    EXPECT_EQ(controls().BtnAtualizar.fontColor, colour == FontColor::Blue ? FontColor::White : FontColor::Blue);
  }

  // Deleted in between: the run fetches it again.
  ASSERT_TRUE(installation.files().deleteFile(std::string(kDownloads) + "Schemas.7z"));
  const auto before = [&](const char* path) { return gets(path); };
  const std::size_t revevorive = before("/pacotes/REVEvorive.7z"), cartao = before("/pacotes/CartaoCliente.7z"),
                    zere = before("/pacotes/ZEREzevezoRovidu.7z"), schemas = before("/pacotes/Schemas.7z");

  window->bsTrayIcon1BalloonHintClick();

  EXPECT_EQ(lastRow(), kSuccess) << testing::PrintToString(journal()) << state().mErros.text();
  EXPECT_EQ(gets("/pacotes/REVEvorive.7z"), revevorive);
  EXPECT_EQ(gets("/pacotes/CartaoCliente.7z"), cartao);
  EXPECT_EQ(gets("/pacotes/ZEREzevezoRovidu.7z"), zere + 1);
  EXPECT_EQ(gets("/pacotes/Schemas.7z"), schemas + 1);
  EXPECT_EQ(gets(kScriptsPath), 1u);
  EXPECT_EQ(installation.readFile(kREVEvorive.CaminhoLocal), "nova REVEvorive");
  EXPECT_EQ(installation.readFile(kZEREzevezoRovidu.CaminhoLocal), "nova ZEREzevezoRovidu");
  EXPECT_EQ(installation.readFile(kCartaoCliente.CaminhoLocal), "nova CartaoCliente");
  EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas\\nfe.xsd"), "esquema novo");
  EXPECT_EQ(controls().LbVersaoAtual.caption, "000407");
  EXPECT_FALSE(installation.files().fileExists(kMarker));
  // The run stopped the notices, and the results served this run only.
  EXPECT_FALSE(state().timers.TimerBalao.enabled);
  EXPECT_FALSE(state().timers.TimerPanelAviso.enabled);
  EXPECT_FALSE(controls().PnAvisoClique.visible);
  EXPECT_EQ(controls().BtnAtualizar.fontColor, FontColor::Blue);
  EXPECT_FALSE(fields().SegundoPlano);
  EXPECT_FALSE(fields().BaixouScripts);
  EXPECT_FALSE(fields().BaixouListaArq);
  for (const auto& record : state().cdsArquivosAtualizar.records()) EXPECT_NE(record.Baixou2Plano, "True");

  // A second run in the same process fetches everything again.
  window->BtnAtualizarClick();
  EXPECT_EQ(gets(kScriptsPath), 2u);
  EXPECT_EQ(gets("/pacotes/REVEvorive.7z"), revevorive + 1);
  EXPECT_EQ(gets("/pacotes/CartaoCliente.7z"), cartao + 1);
}

// With the maker's key the pre-download verifies the release as a run does, and
// the run from the balloon takes what it stored without fetching it again; an
// archive that changed on the server since is left unstored and refused by the run.
TEST_F(BackgroundDownload, ASignedPreDownloadIsVerifiedAndItsFilesReused) {
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova REVEvorive"}});
  releasePackage(2, kZEREzevezoRovidu, {{"ZEREzevezoRovidu.exe", "nova ZEREzevezoRovidu"}});
  const testsupport::ReleaseSigner maker;
  signRelease(maker, 408);
  std::string changed = released.at("/pacotes/ZEREzevezoRovidu.7z");
  changed[changed.size() / 2] ^= 0x20;
  server.serveText("/pacotes/ZEREzevezoRovidu.7z", changed);
  startInBackground();
  runPhase();

  EXPECT_EQ(controls().LbGeral.caption, kFinished);
  EXPECT_EQ(mark("REVEvorive.7z"), "True");
  EXPECT_EQ(mark("ZEREzevezoRovidu.7z"), "False");
  EXPECT_FALSE(stored("ZEREzevezoRovidu.7z"));
  EXPECT_FALSE(stored("ZEREzevezoRovidu.7z.part"));
  EXPECT_EQ(gets(kScriptsPath), 1u);

  view.answerNext(window::Answer::Yes);  // go on without the refused package
  window->bsTrayIcon1BalloonHintClick();

  EXPECT_EQ(gets("/pacotes/REVEvorive.7z"), 1u);
  EXPECT_EQ(gets(kScriptsPath), 1u);
  EXPECT_EQ(installation.readFile(kREVEvorive.CaminhoLocal), "nova REVEvorive");
  EXPECT_FALSE(installation.files().fileExists(kZEREzevezoRovidu.CaminhoLocal));
  EXPECT_NE(state().mErros.text().find("Arquivo recusado (não confere com a liberação assinada pelo fabricante): " +
                                       server.url("/pacotes/ZEREzevezoRovidu.7z")),
            std::string::npos)
      << state().mErros.text();
  EXPECT_EQ(controls().LbVersaoAtual.caption, "000407");
}

TEST_F(BackgroundDownload, AReleaseSignedByAnotherKeyEndsThePreDownloadWithNothingFetched) {
  releasePackage(1, kREVEvorive, {{"REVEvorive.7z", "nova REVEvorive"}});
  const testsupport::ReleaseSigner maker, other;
  const std::string manifest = releaseManifest(408);
  publishSigned(maker, manifest, other.sign(manifest, testsupport::ReleaseSigner::releaseComment(408)));
  startInBackground();
  runPhase();

  EXPECT_EQ(
      controls().LbGeral.caption.rfind("Liberação recusada: Assinatura feita por uma chave que não é de confiança", 0),
      0u)
      << controls().LbGeral.caption;
  EXPECT_FALSE(fields().SegundoPlano);
  EXPECT_EQ(gets(kScriptsPath), 0u);
  EXPECT_EQ(gets("/pacotes/REVEvorive.7z"), 0u);
  EXPECT_EQ(gets("/AtualizacaoSistema/7zG.exe"), 0u);
}

// Without a notification area the window minimises and the balloon's text goes to the status line.
TEST_F(BackgroundDownload, WithoutANotificationAreaTheBalloonIsTheStatusLine) {
  view.notificationArea = false;
  sql("UPDATE duzivazurezeduziv.clientes SET versao_bd = '405'");
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova"}});
  startInBackground();
  recordStatuses();
  runPhase();
  EXPECT_TRUE(view.balloons.empty());
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), kDownloadBalloon.second), statuses.end());
  EXPECT_EQ(controls().LbGeral.caption, kNewVersionBalloon.second);
  expectEnding();
}

}  // namespace
