// The window after its start-up against the private server: every control as
// the operator first sees it, and the screenshots for review (start-up, a run
// with errors on both pages, the selection dialog, a question).
#include <unistd.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "gui/selection_dialog.h"
#include "gui_test_support.h"
#include "support/started_window.h"

namespace {

using guitest::child;

class StartedForm : public testsupport::StartedWindow {
 protected:
  void startForm(const std::vector<std::string>& arguments = {}) {
    window::Platform platform{
        clock, installation.files(), {"F:\\Atualizador\\RADOvidadevoze.exe", "F:\\Atualizador\\", "F:"}};
    form = std::make_unique<gui::MainForm>(std::move(platform),
                                           "Atualizador de Sistemas (tela " + std::to_string(::getpid()) + ")");
    form->updater().FormCreate(arguments, form->screenSize());
    form->syncFromModel();
    form->show();
    form->processMessages();
  }

  window::WindowState& formState() { return form->updater().state(); }

  QApplication& application = guitest::testApplication();
  std::unique_ptr<gui::MainForm> form;
};

struct ControlState {
  const char* name;
  const char* text;  // nullptr: not checked
  bool enabled;
  bool shown;
  int checked;  // -1: not a check box or radio button
};

QString textOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title();
  return {};
}

TEST_F(StartedForm, EveryControlAsTheOperatorFirstSeesIt) {
  startForm();
  ASSERT_FALSE(form->endRequested());
  const ControlState expected[] = {
      {"LbNomeEmpresa", "Padaria São João", true, true, -1},
      {"LbTerminal", "Servidor", true, true, -1},
      {"LbCliente", "007", true, true, -1},
      {"LbVersaoAtual", "000405", true, true, -1},
      {"LbVersaoLiberada", "******", true, true, -1},
      {"RbBuscaServidorZoz", "Buscando no Servidor VOZUzavevoz", true, true, 1},
      {"RbBuscaUnidadeLocal", "Buscando na Unidade Local - (F:/)", true, true, 0},
      // The server terminal always runs the scripts: the download choice shows instead.
      {"GbTipoDownload", " Download por  ", true, true, -1},
      {"RbHttp", "Http", true, true, 1},
      {"RbFtp", "Ftp", false, true, 0},
      {"GbAtualizaBD", " Banco de Dados ", true, false, -1},
      {"CbRodaScripts", "Atualizar Banco", true, false, 1},
      {"GbTempo", " Tempo ", true, false, -1},
      {"LbTempo", "00:00", true, false, -1},
      {"GbSelecao", " Atualizar ", true, true, -1},
      {"RbTodos", "Todos", true, true, 1},
      {"RbSelecionar", "Selecionar", true, true, 0},
      {"LbGeral", "Processamento Geral:", true, true, -1},
      {"LbSize", "0 %", true, true, -1},
      {"BtnAtualizar", "Atualizar Sistema", true, true, -1},
      {"BtnCancelar", "Parar Atualização", false, true, -1},
      {"BtnFechar", "Fechar Atualizador", true, true, -1},
      {"PnAvisoClique", "CLIQUE EM ATUALIZAR SISTEMA ", true, false, -1},
      {"BtnSalvar", nullptr, true, true, -1},
      {"BtnParar", nullptr, true, false, -1},
      {"DBText1", "", true, true, -1},
      {"DBText2", "", true, true, -1},
      {"PnGridAndamento", nullptr, true, true, -1},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    auto* widget = child<QWidget>(*form, e.name);
    ASSERT_NE(widget, nullptr);
    if (e.text) EXPECT_EQ(textOf(widget), QString::fromUtf8(e.text));
    EXPECT_EQ(widget->isEnabled(), e.enabled);
    EXPECT_EQ(widget->isVisible(), e.shown);
    if (e.checked >= 0) EXPECT_EQ(qobject_cast<QAbstractButton*>(widget)->isChecked(), e.checked == 1);
  }
  EXPECT_EQ(child<QToolButton>(*form, "BtnParar")->toolTip(), "Parar Atualização");
  auto* bar = child<QProgressBar>(*form, "BarraAtual");
  EXPECT_EQ(bar->value(), 0);

  auto* pages = child<QTabWidget>(*form, "PageControl1");
  EXPECT_EQ(pages->currentWidget()->objectName(), "TsAndamento");
  EXPECT_EQ(pages->tabText(0), "Andamento da Atualização");
  EXPECT_EQ(pages->tabText(1), "Erros e Avisos");
  EXPECT_EQ(child<QTableView>(*form, "bsSkinDBGrid1")->model()->rowCount(), 0);
  auto* errors = child<QPlainTextEdit>(*form, "mErros");
  EXPECT_TRUE(errors->toPlainText().isEmpty());
  EXPECT_TRUE(errors->isReadOnly());

  EXPECT_EQ(form->windowTitle(), "ZOZ Solution  - Soluções Empresariais (Atualizador do Sistema)");
  // Height from the screen (768 - 50 outside, the design frame taken off), size fixed, top-left corner.
  EXPECT_EQ(form->size(), QSize(1008, 718 - 39));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(0, 0));

  guitest::saveScreenshot(*form, "main_window_startup");

  // The notice after a background download covers the identity boxes, its arrow at the update button.
  formState().controls.PnAvisoClique.visible = true;
  formState().controls.BtnFechar.visible = false;
  form->processMessages();
  guitest::saveScreenshot(*form, "main_window_notice");
}

// "/SegundoPlano" on a desktop without a notification area: the minimise timer
// starts the phase, the window minimises instead of hiding and comes back with
// the update button enabled and the close button hidden. The notice then blinks
// on the window's real timer.
TEST_F(StartedForm, BackgroundStartWithoutANotificationAreaAndTheBlinkingNotice) {
  installation.createFolder("C:\\VOZUzavevoz\\Quelix\\Temp\\");
  sql("UPDATE quelix.configuracoes SET FtpAtualizacoes = ''");
  startForm({"F:\\Atualizador\\RADOvidadevoze.exe", "/SegundoPlano"});
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no notification area";
  const std::string host = "Host de Hospedagem ZOZ não parametrizado nas Configurações !";
  EXPECT_TRUE(QTest::qWaitFor([&] { return formState().controls.LbGeral.caption == host; }, 5000));
  EXPECT_FALSE(formState().backgroundInProgress);
  EXPECT_FALSE(form->isMinimized());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(child<QPushButton>(*form, "BtnAtualizar")->isEnabled());
  EXPECT_FALSE(child<QPushButton>(*form, "BtnFechar")->isVisible());
  EXPECT_EQ(child<QLabel>(*form, "LbGeral")->text(), QString::fromStdString(host));
  EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\Temp\\LiberaUpdate.txt"), "Pronto\r\n");
  guitest::saveScreenshot(*form, "background_after_failed_phase");

  auto& c = formState().controls;
  c.PnAvisoClique.visible = true;
  c.img01.visible = false;
  formState().timers.TimerPanelAviso.enabled = true;
  form->processMessages();
  auto* arrow = child<QLabel>(*form, "img01");
  auto* update = child<QPushButton>(*form, "BtnAtualizar");
  const QColor blue = update->palette().color(QPalette::Active, QPalette::ButtonText);
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrow->isVisible(); }, 2000));
  EXPECT_NE(update->palette().color(QPalette::Active, QPalette::ButtonText), blue);
  guitest::saveScreenshot(*form, "background_notice_arrow_shown");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !arrow->isVisible(); }, 2000));
  EXPECT_EQ(update->palette().color(QPalette::Active, QPalette::ButtonText), blue);
  guitest::saveScreenshot(*form, "background_notice_arrow_hidden");
  formState().timers.TimerPanelAviso.enabled = false;
}

// A run as the operator watches it: written by hand, the run itself is not the window's.
void writeRunWithErrors(window::WindowState& state, sysutil::VirtualClock& clock) {
  journal::Journal& journal = state.TbAndamento;
  auto step = [&clock](int seconds) { clock.advance(std::chrono::seconds(seconds)); };
  journal.addInstant("processo", "Iniciando Atualização", "Versão 000405 para 000407", "Sucesso");
  journal.open("rar", "Baixando 7zG.exe", "(Save) C:\\VOZUzavevoz\\Quelix\\7zG.exe");
  step(1);
  journal.close("Sucesso");
  journal.open("fechando", "Fechando Quelix.exe", "");
  step(2);
  journal.close("Sucesso");
  journal.open("fechando", "Parando serviço RAVAravud", "127.0.0.1");
  step(3);
  journal.close("Sucesso");
  journal.open("download", "Baixando Scripts.7z", "(Save) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z");
  step(4);
  journal.close("Sucesso");
  journal.open("rar", "Extraindo Scripts.7z", "(UnZip) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\");
  step(1);
  journal.close("Sucesso");
  for (const char* script : {"000405.txt", "000406.txt"}) {
    journal.open("script", std::string("Executando Script ") + script,
                 std::string("C:\\VOZUzavevoz\\Quelix\\atualizacoes\\") + script);
    step(6);
    journal.close("Sucesso");
  }
  journal.open("script", "Executando Script 000407.txt", "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\000407.txt");
  step(2);
  journal.close("Falha");
  journal.addInstant("processo", "Atualizando Quelix.exe", "", "Sucesso");
  journal.open("download", "Baixando Quelix.7z", "(Save) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Quelix.7z");
  step(12);
  journal.close("Sucesso");
  journal.open("rar", "Compactando backup de Quelix.exe",
               "(Zip) C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\Quelix.7z");
  step(3);
  journal.close("Sucesso");
  journal.open("lixeira", "Apagando Quelix.exe", "(Del) C:\\VOZUzavevoz\\Quelix\\Quelix.exe");
  step(1);
  journal.close("Sucesso");
  journal.open("rar", "Extraindo Quelix.7z", "(UnZip) C:\\VOZUzavevoz\\Quelix\\");
  step(2);
  journal.close("Sucesso");
  journal.addInstant("processo", "Atualizando NFE/Schemas", "", "Sucesso");
  journal.open("download", "Baixando Schemas.7z", "(Save) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Schemas.7z");
  step(5);
  journal.close("Falha");
  journal.addInstant("atencao", "Baixando Schemas.7z", "Erro: HTTP/1.1 404 Not Found", "Falha");
  journal.addInstant("processo", "Atualizando ImpressorComandas.exe", "", "Sucesso");
  journal.open("download", "Baixando ImpressorComandas.7z",
               "(Save) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\ImpressorComandas.7z");

  state.mErros.addEntry("Falha ao executar o script 000407.txt", "Table 'quelix.cest_old' doesn't exist");
  state.mErros.addEntry("Falha ao baixar o arquivo Schemas.7z", "HTTP/1.1 404 Not Found");
}

TEST_F(StartedForm, ScreenshotsOfARunWithErrors) {
  startForm();
  window::WindowState& state = formState();
  window::Controls& controls = state.controls;
  writeRunWithErrors(state, clock);

  // While the run works.
  controls.BtnAtualizar.enabled = false;
  controls.BtnCancelar.enabled = true;
  controls.BtnParar.visible = true;
  controls.BtnSalvar.enabled = false;
  controls.PnGridAndamento.enabled = false;
  controls.GbSelecao.visible = false;
  controls.GbTempo.visible = true;
  controls.LbTempo.caption = "00:49";
  controls.LbVersaoLiberada.caption = "000407";
  controls.LbGeral.caption = "Baixando ImpressorComandas.7z";
  controls.BarraAtual.maximum = 4'200'000;
  controls.BarraAtual.position = 2'730'000;
  controls.LbSize.caption = "65 %";
  form->processMessages();
  EXPECT_FALSE(child<QPushButton>(*form, "BtnAtualizar")->isEnabled());
  EXPECT_FALSE(child<QFrame>(*form, "PnGridAndamento")->isEnabled());
  EXPECT_EQ(child<QLabel>(*form, "DBText1")->text(), "Baixando ImpressorComandas.7z");
  guitest::saveScreenshot(*form, "main_window_during_run");

  // The run has ended with errors: the error page in front, the buttons back.
  state.TbAndamento.discardOpenRow();
  state.TbAndamento.addInstant("processo", "Finalizada (COM ERROS)", "", "Falha");
  controls.BtnAtualizar.enabled = true;
  controls.BtnCancelar.enabled = false;
  controls.BtnParar.visible = false;
  controls.BtnSalvar.enabled = true;
  controls.PnGridAndamento.enabled = true;
  controls.LbGeral.caption = "Atualização Finalizada (COM ERROS)";
  controls.BarraAtual.position = controls.BarraAtual.maximum;
  controls.LbSize.caption = "100 %";
  controls.LbTempo.caption = "01:12";
  form->processMessages();
  guitest::saveScreenshot(*form, "main_window_after_run_andamento");
  controls.PageControl1 = window::Page::TsLogs;
  form->processMessages();
  EXPECT_EQ(child<QPlainTextEdit>(*form, "mErros")->toPlainText().count(QLatin1Char('\n')), 5);
  guitest::saveScreenshot(*form, "main_window_after_run_erros");
}

TEST_F(StartedForm, ScreenshotsOfTheSelectionDialogAndAQuestion) {
  startForm();
  window::PackageCatalogue& catalogue = formState().cdsArquivosAtualizar;
  const char* packages[][3] = {
      {"Quelix.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\"},
      {"Dravon.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\"},
      {"ImpressorComandas.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\"},
      {"CentralDados.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\"},
      {"VodivoRIvur.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\iFood\\"},
      {"Schemas.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas"},
      {"Fast.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\Relatorios\\Fast"},
      {"icones.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\icones"},
      {"DUDUrarorirOzo.7z", "Pasta", "C:\\xampp\\htdocs\\DUDUrarorirOzo"},
  };
  int id = 1;
  for (const auto& p : packages) {
    window::PackageRecord record;
    record.Id = id++;
    record.Arquivo = p[0];
    record.ExePasta = p[1];
    record.CaminhoLocal = p[2];
    catalogue.append(record);
  }
  guitest::onNextModal([](QWidget& modal) {
    auto* dialog = qobject_cast<gui::TFSelecionaAtualizar*>(&modal);
    ASSERT_NE(dialog, nullptr);
    QTableView* grid = dialog->grid();
    for (int row : {2, 6}) {
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    }
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(4, 2)).center());
    guitest::saveScreenshot(*dialog, "selection_dialog");
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  });
  form->selectPackages(catalogue);
  EXPECT_EQ(catalogue.records()[2].marcado, "False");
  EXPECT_EQ(catalogue.records()[6].marcado, "False");
  EXPECT_EQ(catalogue.records()[4].marcado, "True");

  guitest::onNextModal([](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    ASSERT_NE(box, nullptr);
    guitest::saveScreenshot(*box, "message_box_question");
    box->button(QMessageBox::No)->click();
  });
  QTest::mouseClick(child<QPushButton>(*form, "BtnFechar"), Qt::LeftButton);
  EXPECT_FALSE(form->endRequested());
}

}  // namespace
