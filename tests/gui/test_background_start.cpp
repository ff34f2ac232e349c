// The window as the program builds it, started with "/SegundoPlano" on a whole
// test installation (the private MariaDB server with the portal, the test HTTP
// server with faults on some packages, real 7-Zip archives) on Qt's offscreen
// platform: the real timers start the phase and blink the notice, then the
// click on the balloon runs the update that reuses what was stored.
#include <unistd.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "gui_test_support.h"
#include "support/http/http_fault.h"
#include "update/update_run_fixture.h"

namespace {

using guitest::child;
using testhttp::Fault;
using updatetest::Package;

const Package kREVEvorive{"REVEvorive.7z", "C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe", "Exe"};
const Package kZEREzevezoRovidu{"ZEREzevezoRovidu.7z", "C:\\VOZUzavevoz\\Quelix\\ZEREzevezoRovidu.exe", "Exe"};
const Package kCartaoCliente{"CartaoCliente.7z", "C:\\VOZUzavevoz\\Quelix\\CartaoCliente.dll", "Exe"};

class BackgroundStart : public updatetest::UpdateRunFixture {
 protected:
  std::size_t gets(const std::string& path) const {
    const auto requests = server.requestsFor(path);
    return static_cast<std::size_t>(
        std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.method == "GET"; }));
  }

  QApplication& application = guitest::testApplication();
  std::unique_ptr<gui::MainForm> form;
};

TEST_F(BackgroundStart, PhaseNoticesAndTheRunFromTheBalloon) {
  installation.createFolder("C:\\VOZUzavevoz\\Quelix\\Temp\\");
  releaseScripts({{"000405.txt", "ALTER TABLE cest ADD COLUMN demo405 INT NULL;\n"},
                  {"000406.txt", "SELECT 406;\n"},
                  {"000407.txt", "UPDATE configuracoes SET ultima_atualizacao = '000407';\n"}});
  releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova REVEvorive"}});
  releasePackage(2, kZEREzevezoRovidu, {{"ZEREzevezoRovidu.exe", "nova ZEREzevezoRovidu"}});
  releasePackage(3, kCartaoCliente, {{"CartaoCliente.dll", "nova CartaoCliente"}});
  // Two attempts without a length, then a good body; the other never in the background.
  server.addFault("/pacotes/REVEvorive.7z", Fault::framing(testhttp::Framing::Chunked).onlyFor(10));
  server.addFault("/pacotes/ZEREzevezoRovidu.7z", Fault::framing(testhttp::Framing::Chunked).onlyFor(15));

  window::Platform platform{
      clock, installation.files(), {"F:\\Atualizador\\RADOvidadevoze.exe", "F:\\Atualizador\\", "F:"}};
  form = std::make_unique<gui::MainForm>(std::move(platform), title);
  form->updater().FormCreate({"F:\\Atualizador\\RADOvidadevoze.exe", "/SegundoPlano"}, form->screenSize());
  form->syncFromModel();
  form->show();
  window::WindowState& state = form->updater().state();
  ASSERT_TRUE(state.timers.TmMinimizar.enabled);

  // The minimise timer fires from the event loop and the phase runs inside it.
  const std::string finished = "Uma NOVA VERSÃO do sistema foi baixada. Para Atualizar, Clique aqui !";
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.fields.OrigemAviso == "TerminoDownload"; }, 60000))
      << state.controls.LbGeral.caption;
  QTest::qWait(50);
  EXPECT_FALSE(state.backgroundInProgress);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isMinimized());
  // The offscreen platform has no notification area: the balloon's text is the status line.
  EXPECT_EQ(child<QLabel>(*form, "LbGeral")->text(), QString::fromStdString(finished));
  EXPECT_TRUE(child<QPushButton>(*form, "BtnAtualizar")->isEnabled());
  EXPECT_FALSE(child<QPushButton>(*form, "BtnFechar")->isVisible());
  EXPECT_TRUE(child<QLabel>(*form, "PnAvisoClique")->isVisible());
  EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\Temp\\LiberaUpdate.txt"), "Pronto\r\n");
  EXPECT_EQ(gets("/pacotes/REVEvorive.7z"), 11u);
  EXPECT_EQ(gets("/pacotes/ZEREzevezoRovidu.7z"), 15u);
  EXPECT_EQ(gets("/pacotes/CartaoCliente.7z"), 1u);
  EXPECT_TRUE(state.TbAndamento.empty());
  guitest::saveScreenshot(*form, "background_window_after_phase");

  auto* arrow = child<QLabel>(*form, "img01");
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrow->isVisible(); }, 2000));
  guitest::saveScreenshot(*form, "background_blinking_arrow_shown");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !arrow->isVisible(); }, 2000));
  guitest::saveScreenshot(*form, "background_blinking_arrow_hidden");

  // The balloon click starts the run: the stored packages are not fetched again.
  form->updater().bsTrayIcon1BalloonHintClick();
  form->processMessages();
  guitest::saveScreenshot(*form, "background_window_after_run");

  ASSERT_FALSE(state.TbAndamento.empty());
  const journal::JournalRow& last = state.TbAndamento.rows().back();
  EXPECT_EQ(last.LocalSalvamento, "Finalizada (COM SUCESSO)") << state.mErros.text();
  EXPECT_EQ(gets("/pacotes/REVEvorive.7z"), 11u);
  EXPECT_EQ(gets("/pacotes/CartaoCliente.7z"), 1u);
  EXPECT_EQ(gets("/pacotes/ZEREzevezoRovidu.7z"), 16u);
  EXPECT_EQ(gets("/AtualizacaoSistema/Scripts.7z"), 1u);
  EXPECT_EQ(installation.readFile(kREVEvorive.CaminhoLocal), "nova REVEvorive");
  EXPECT_EQ(installation.readFile(kZEREzevezoRovidu.CaminhoLocal), "nova ZEREzevezoRovidu");
  EXPECT_EQ(installation.readFile(kCartaoCliente.CaminhoLocal), "nova CartaoCliente");
  EXPECT_FALSE(child<QLabel>(*form, "PnAvisoClique")->isVisible());
  EXPECT_FALSE(installation.files().fileExists("C:\\VOZUzavevoz\\Quelix\\Temp\\LiberaUpdate.txt"));
  EXPECT_TRUE(form->endRequested());
}

}  // namespace
