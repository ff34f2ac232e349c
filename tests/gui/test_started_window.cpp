// The window after its start-up against the private server: every control as
// the operator first sees it, and the screenshots for review (start-up, a run
// with errors on both pages, the selection dialog, a question).
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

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

// The notice in the status line of a desktop without a notification area: a
// click on it starts the update as the balloon's click does. The settings lack
// the release host, so the run stops at its first check and says so.
TEST_F(StartedForm, ClickOnTheNoticeInTheStatusLineStartsTheUpdate) {
  sql("UPDATE quelix.configuracoes SET FtpAtualizacoes = ''");
  startForm();
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no notification area";
  auto* status = child<QLabel>(*form, "LbGeral");
  // A click before any notice does nothing.
  QTest::mouseClick(status, Qt::LeftButton);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(status->cursor().shape(), Qt::ArrowCursor);

  // The reminder, as its timer gives it.
  form->updater().TimerBalaoTimer();
  form->processMessages();
  ASSERT_EQ(status->text().toStdString(), "Uma NOVA VERSÃO do sistema foi baixada. Para Atualizar, Clique aqui !");
  EXPECT_TRUE(child<QLabel>(*form, "PnAvisoClique")->isVisible());
  EXPECT_EQ(status->cursor().shape(), Qt::PointingHandCursor);
  guitest::saveScreenshot(*form, "status_line_notice");

  std::string shown;
  guitest::onNextModal([&](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    ASSERT_NE(box, nullptr);
    shown = box->text().toStdString();
    box->button(QMessageBox::Ok)->click();
  });
  QTest::mouseClick(status, Qt::LeftButton);
  EXPECT_EQ(shown, "Host do Servidor de arquivos ZOZ não parametrizado nas Configurações ");
  // The run's start put the notice away.
  EXPECT_FALSE(child<QLabel>(*form, "PnAvisoClique")->isVisible());
  EXPECT_FALSE(formState().timers.TimerBalao.enabled);
  EXPECT_FALSE(formState().timers.TimerPanelAviso.enabled);
}

// A run as the operator watches it: written by hand, the run itself is not the window's.
// Each row is opened and closed `seconds` later; a row without duration is written at
// once, and a row without outcome is left open.
struct RunRow {
  const char* tipo;
  const char* descricao;
  const char* local;
  std::optional<int> seconds;
  const char* situacao;
};

void writeRunWithErrors(window::WindowState& state, sysutil::VirtualClock& clock) {
  const RunRow rows[] = {
      {"processo", "Iniciando Atualização", "Versão 000405 para 000407", {}, "Sucesso"},
      {"rar", "Baixando 7zG.exe", "(Save) C:\\VOZUzavevoz\\Quelix\\7zG.exe", 1, "Sucesso"},
      {"fechando", "Fechando Quelix.exe", "", 2, "Sucesso"},
      {"fechando", "Parando serviço RAVAravud", "127.0.0.1", 3, "Sucesso"},
      {"download", "Baixando Scripts.7z", "(Save) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z", 4, "Sucesso"},
      {"rar", "Extraindo Scripts.7z", "(UnZip) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\", 1, "Sucesso"},
      {"script", "Executando Script 000405.txt", "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\000405.txt", 6, "Sucesso"},
      {"script", "Executando Script 000406.txt", "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\000406.txt", 6, "Sucesso"},
      {"script", "Executando Script 000407.txt", "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\000407.txt", 2, "Falha"},
      {"processo", "Atualizando Quelix.exe", "", {}, "Sucesso"},
      {"download", "Baixando Quelix.7z", "(Save) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Quelix.7z", 12, "Sucesso"},
      {"rar", "Compactando backup de Quelix.exe", "(Zip) C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\Quelix.7z", 3,
       "Sucesso"},
      {"lixeira", "Apagando Quelix.exe", "(Del) C:\\VOZUzavevoz\\Quelix\\Quelix.exe", 1, "Sucesso"},
      {"rar", "Extraindo Quelix.7z", "(UnZip) C:\\VOZUzavevoz\\Quelix\\", 2, "Sucesso"},
      {"processo", "Atualizando NFE/Schemas", "", {}, "Sucesso"},
      {"download", "Baixando Schemas.7z", "(Save) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Schemas.7z", 5, "Falha"},
      {"atencao", "Baixando Schemas.7z", "Erro: HTTP/1.1 404 Not Found", {}, "Falha"},
      {"processo", "Atualizando ImpressorComandas.exe", "", {}, "Sucesso"},
      {"download", "Baixando ImpressorComandas.7z",
       "(Save) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\ImpressorComandas.7z", 0, nullptr},
  };
  journal::Journal& journal = state.TbAndamento;
  for (const RunRow& row : rows) {
    if (!row.seconds) {
      journal.addInstant(row.tipo, row.descricao, row.local, row.situacao);
      continue;
    }
    journal.open(row.tipo, row.descricao, row.local);
    if (row.situacao == nullptr) continue;
    clock.advance(std::chrono::seconds(*row.seconds));
    journal.close(row.situacao);
  }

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
  guitest::appendPackages(catalogue, {
                                         {"Quelix.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\"},
                                         {"Dravon.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\"},
                                         {"ImpressorComandas.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\"},
                                         {"CentralDados.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\"},
                                         {"VodivoRIvur.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\iFood\\"},
                                         {"Schemas.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas"},
                                         {"Fast.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\Relatorios\\Fast"},
                                         {"icones.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\icones"},
                                         {"DUDUrarorirOzo.7z", "Pasta", "C:\\xampp\\htdocs\\DUDUrarorirOzo"},
                                     });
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
