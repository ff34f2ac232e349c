// The main window's widgets and the View on a window that never started:
// the buttons reach their handlers, the boxes read in Portuguese with no
// default button, the keys reach the window's key handler first, the export
// writes the file chosen, the model's timers and geometry are realised.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/window_geometry.h"
#include "gui/model_timer.h"
#include "gui_test_support.h"
#include "window/message_boxes.h"
#include "update/run_texts.h"
#include "window/notice_texts.h"

namespace {

using guitest::child;

// Contrast of two colours as the web's accessibility guides reckon it (1 to 21);
// 4.5 is what they ask of ordinary text.
double contrast(const QColor& a, const QColor& b) {
  // Each channel is first turned from its stored sRGB value into linear light, then weighted. The
  // weights add up to 1, so black gives 0 and white gives 1.
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  // Putting the lighter colour on top makes the order of the arguments irrelevant. The 0.05 keeps
  // the divisor above zero for black: white against black is 1.05 / 0.05 = 21, and two equal
  // colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Fixture over the form of the base class. Tests write to the model through state() and
// controls(), let processMessages() carry it to the widgets, and look the widgets up by name to
// see the result. In the other direction, an action on a widget is expected in the model without a
// message pass.
class WindowWidgets : public guitest::FormTest {
 protected:
  // A reference into the form's own updater, so what a test writes here changes the model the
  // window works with, not a copy.
  window::WindowState& state() { return form->updater().state(); }
  window::Controls& controls() { return state().controls; }

  // Drops the '&' that marks a keyboard shortcut, so "&Sim" and "Sim" compare equal. The order is
  // that of box.buttons(), and callers compare it too.
  QStringList buttonTexts(QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : box.buttons()) texts << button->text().remove(QLatin1Char('&'));
    return texts;
  }
};

TEST_F(WindowWidgets, StopAsksNothingAndDisablesItself) {
  controls().BtnCancelar.enabled = true;
  form->show();
  form->processMessages();
  auto* stop = child<QPushButton>(*form, "BtnCancelar");
  // A disabled button ignores clicks, so without this check the click below could do nothing and
  // the failure would point at the handler.
  ASSERT_TRUE(stop->isEnabled());
  QTest::mouseClick(stop, Qt::LeftButton);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(state().fields.vCancelar, 1);
  // No message pass stands between the click and this check: the window itself must have brought
  // the button up to date by the time the click returns.
  EXPECT_FALSE(stop->isEnabled());
}

TEST_F(WindowWidgets, CloseAsksWithPortugueseButtonsAndNoDefault) {
  form->show();
  auto* close = child<QPushButton>(*form, "BtnFechar");
  bool asked = false;
  // Arranged before the click because the box is answered while mouseClick() is still running.
  guitest::onNextModal([&](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    // A fatal assertion inside a lambda leaves just the lambda and the test body goes on, which is
    // why `asked` is checked again outside.
    ASSERT_NE(box, nullptr);
    asked = true;
    EXPECT_EQ(box->parentWidget(), form.get());
    EXPECT_EQ(box->windowTitle(), "Confirma Fechamento");
    EXPECT_EQ(box->text(), "Deseja realmente encerrar o atualizador do sistema ?");
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    EXPECT_EQ(buttonTexts(*box), (QStringList{"Sim", "Não"}));
    // QDialog may promote a button to default by itself when it is shown, so the absence of a
    // default is checked on the buttons and not on the box.
    for (QAbstractButton* button : box->buttons()) {
      EXPECT_FALSE(qobject_cast<QPushButton*>(button)->isDefault()) << button->text().toStdString();
    }
    // Enter confirms nothing.
    QTest::keyClick(box, Qt::Key_Return);
    // Return and the keypad's Enter are different keys in Qt. This one goes to the widget with the
    // focus, where a real key press would land, and to the box if nothing has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Enter);
    EXPECT_TRUE(box->isVisible());
    // Closes the box, so that the click on BtnFechar can return. Answering No must leave the
    // window running.
    box->button(QMessageBox::No)->click();
  });
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(form->endRequested());

  // The second round answers Yes, and just this answer may request the end.
  guitest::onNextModal([](QWidget& modal) { qobject_cast<QMessageBox*>(&modal)->button(QMessageBox::Yes)->click(); });
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_TRUE(form->endRequested());
}

TEST_F(WindowWidgets, ErrorAndNoticeBoxesShowTheirKind) {
  // One kind of box with what it must show, and the answer showMessage() must return once its
  // first button is clicked.
  struct Case {
    window::MessageBox box;
    QMessageBox::Icon icon;
    QStringList buttons;
    window::Answer answer;
  };
  const Case cases[] = {
      {window::errorBox("Arquivo de Configuração do Terminal não localizado, Verifique "),
       QMessageBox::Critical,
       {"OK"},
       window::Answer::Ok},
      {window::noticeBox("Atualização concluída"), QMessageBox::Information, {"OK"}, window::Answer::Ok},
      {window::questionBox("Continuar ?"), QMessageBox::Information, {"Sim", "Não"}, window::Answer::Yes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box.text);
    // The lambda may hold `c` by reference because showMessage() returns after the box is closed,
    // within the same turn of the loop.
    guitest::onNextModal([&](QWidget& modal) {
      auto* box = qobject_cast<QMessageBox*>(&modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle().toStdString(), c.box.title);
      EXPECT_EQ(box->text().toStdString(), c.box.text);
      EXPECT_EQ(box->icon(), c.icon);
      EXPECT_EQ(buttonTexts(*box), c.buttons);
      // Return must leave the box open even when OK is its sole button. The click on the first
      // button then gives Ok for the error and the notice, and Yes for the question, whose first
      // button is "Sim".
      QTest::keyClick(box, Qt::Key_Return);
      EXPECT_TRUE(box->isVisible());
      box->buttons().first()->click();
    });
    EXPECT_EQ(form->showMessage(c.box), c.answer);
  }
}

// The question before the journal replaces a file: No is its default, so Enter keeps the file.
TEST_F(WindowWidgets, TheQuestionBeforeReplacingAFileHasNoAsItsDefault) {
  form->show();
  guitest::onNextModal([&](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Mensagem de Confirmação");
    EXPECT_EQ(buttonTexts(*box), (QStringList{"Sim", "Não"}));
    // Both buttons are checked, so a default that moved to "Sim" is caught even before the key is
    // pressed.
    EXPECT_TRUE(qobject_cast<QPushButton*>(box->button(QMessageBox::No))->isDefault());
    EXPECT_FALSE(qobject_cast<QPushButton*>(box->button(QMessageBox::Yes))->isDefault());
    guitest::saveScreenshot(*box, "replace_question");
    QTest::keyClick(box, Qt::Key_Return);
    // If Return left the box open, showMessage() would wait forever. The test records the failure
    // and clicks Yes to get out, which also makes the expected No below fail.
    if (box->isVisible()) {
      ADD_FAILURE() << "Enter answered nothing";
      box->button(QMessageBox::Yes)->click();
    }
  });
  EXPECT_EQ(form->showMessage(window::cautiousQuestionBox("O arquivo /tmp/andamento.txt já existe. Deseja "
                                                          "substituí-lo?")),
            window::Answer::No);
}

TEST_F(WindowWidgets, KeysReachTheKeyHandlerFirstWithTheirModifiers) {
  std::vector<gui::KeyStroke> seen;  // R and Space; the modifier keys come as keys of their own
  int modifierKeys = 0;
  bool swallow = false;
  // The handler reads `swallow` by reference, so the test can change the return value later
  // without connecting again. True means the key was taken.
  form->connectKeys([&](const gui::KeyStroke& key) {
    // These three codes are the modifier keys themselves. They are counted apart so that `seen`
    // can be indexed by the letters and spaces typed.
    if (key.virtualKey == 0x10 || key.virtualKey == 0x11 || key.virtualKey == 0x12) {
      ++modifierKeys;
    } else {
      seen.push_back(key);
    }
    return swallow;
  });
  form->show();
  QApplication::setActiveWindow(form.get());
  // Qt reports no focus widget until the window is active, so the focus check below depends on
  // this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  auto* selecionar = child<QRadioButton>(*form, "RbSelecionar");
  selecionar->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), selecionar);  // keys go where the operator's would

  QTest::keyClick(selecionar, Qt::Key_R, Qt::ControlModifier);
  QTest::keyClick(selecionar, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(selecionar, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
  QTest::keyClick(selecionar, Qt::Key_R);
  // Four clicks give four entries although each click is a press and a release: the handler hears
  // of a key once.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].virtualKey, 'R');
  // ctrlAlone() holds for Ctrl without Shift or Alt. The next two strokes add one of those each
  // and must fail it.
  EXPECT_TRUE(seen[0].ctrlAlone());
  EXPECT_TRUE(seen[1].ctrl && seen[1].shift && !seen[1].alt);
  EXPECT_FALSE(seen[1].ctrlAlone());
  EXPECT_TRUE(seen[2].ctrl && seen[2].alt);
  EXPECT_FALSE(seen[2].ctrlAlone());
  EXPECT_FALSE(seen[3].ctrl || seen[3].shift || seen[3].alt);
  // QTest presses the modifiers as keys before the letter: 1 for Ctrl, 2 for Ctrl+Shift, 2 for
  // Ctrl+Alt and 0 for the plain R make 5.
  EXPECT_EQ(modifierKeys, 5);

  // A key the handler takes never reaches the control; any other key does.
  swallow = true;
  // Space would check the focused radio button, which makes the model's flag show whether the key
  // got through.
  QTest::keyClick(selecionar, Qt::Key_Space);
  EXPECT_FALSE(controls().RbSelecionar.checked);
  swallow = false;
  QTest::keyClick(selecionar, Qt::Key_Space);
  EXPECT_TRUE(controls().RbSelecionar.checked);
  EXPECT_FALSE(controls().RbTodos.checked);
  // Four R and two Space: the handler saw the swallowed Space as well.
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(WindowWidgets, ChoicesOfTheOperatorGoIntoTheModel) {
  form->show();
  QTest::mouseClick(child<QRadioButton>(*form, "RbSelecionar"), Qt::LeftButton);
  // Read straight after the click, with no message pass: the operator's choice is written to the
  // model at once, and the other button of the pair is cleared there too.
  EXPECT_TRUE(controls().RbSelecionar.checked);
  EXPECT_FALSE(controls().RbTodos.checked);
  QTest::mouseClick(child<QRadioButton>(*form, "RbSelecionar"), Qt::LeftButton);  // clicking it again keeps it
  EXPECT_TRUE(controls().RbSelecionar.checked);
  EXPECT_TRUE(child<QRadioButton>(*form, "RbSelecionar")->isChecked());
  EXPECT_FALSE(child<QRadioButton>(*form, "RbTodos")->isChecked());

  QTest::mouseClick(child<QRadioButton>(*form, "RbBuscaServidorZoz"), Qt::LeftButton);
  EXPECT_TRUE(controls().RbBuscaServidorZoz.checked);
  EXPECT_FALSE(controls().RbBuscaUnidadeLocal.checked);
  EXPECT_FALSE(child<QRadioButton>(*form, "RbBuscaUnidadeLocal")->isChecked());

  // Visibility set in the model reaches the widgets with the next pass, so the pass has to come
  // before the click on CbRodaScripts.
  controls().GbAtualizaBD.visible = true;
  form->processMessages();
  QTest::mouseClick(child<QCheckBox>(*form, "CbRodaScripts"), Qt::LeftButton);
  EXPECT_TRUE(controls().CbRodaScripts.checked);
}

TEST_F(WindowWidgets, ModelChangesShowOnTheNextMessagePass) {
  form->show();
  // All these writes touch the model alone. A single pass below must carry every one of them to
  // its widget.
  controls().LbGeral.caption = "Baixando Scripts.7z";
  controls().BarraAtual.maximum = 200;
  controls().BarraAtual.position = 50;
  controls().BtnAtualizar.fontColor = window::FontColor::White;
  controls().PnAvisoClique.visible = true;
  controls().BtnParar.visible = true;
  controls().PageControl1 = window::Page::TsLogs;
  state().mErros.addEntry("Falha ao baixar Quelix.7z", "HTTP/1.1 404 Not Found");
  form->processMessages();
  EXPECT_EQ(child<QLabel>(*form, "LbGeral")->text(), "Baixando Scripts.7z");
  auto* bar = child<QProgressBar>(*form, "BarraAtual");
  EXPECT_EQ(bar->value(), 50);
  EXPECT_EQ(bar->maximum(), 200);
  // The colour group is named because the default group depends on whether the window happens to
  // be active.
  EXPECT_EQ(child<QPushButton>(*form, "BtnAtualizar")->palette().color(QPalette::Active, QPalette::ButtonText),
            QColor(Qt::white));
  // isHidden() reports the widget's own flag. isVisible() would also be false when a parent, such
  // as a tab page not in front, is hidden.
  EXPECT_FALSE(child<QLabel>(*form, "PnAvisoClique")->isHidden());
  EXPECT_FALSE(child<QToolButton>(*form, "BtnParar")->isHidden());
  EXPECT_EQ(child<QTabWidget>(*form, "PageControl1")->currentIndex(), 1);
  // addEntry() puts a dashed line before the title and the detail, and the text ends without a
  // line break.
  EXPECT_EQ(child<QPlainTextEdit>(*form, "mErros")->toPlainText(),
            "-----------------------------------------\nFalha ao baixar Quelix.7z\nHTTP/1.1 404 Not Found");

  // A byte count past what a QProgressBar holds is scaled, not cut.
  controls().BarraAtual.maximum = 6'000'000'000;
  // Both numbers exceed 2,147,483,647, the largest int. What has to survive is the ratio, 3 of 6
  // thousand million = 0.5, with a small tolerance for rounding. The cast below avoids an integer
  // division, which would give 0.
  controls().BarraAtual.position = 3'000'000'000;
  form->processMessages();
  EXPECT_NEAR(static_cast<double>(bar->value()) / bar->maximum(), 0.5, 0.001);

  // The operator's tab goes into the model.
  child<QTabWidget>(*form, "PageControl1")->setCurrentIndex(0);
  EXPECT_EQ(controls().PageControl1, window::Page::TsAndamento);
}

// `TimerPanelAviso` flips the update button's caption between blue and white:
// both must read on the face the button is drawn with, and it stays a button.
TEST_F(WindowWidgets, BlinkingUpdateCaptionReadsInBothStates) {
  form->show();
  form->processMessages();
  auto* update = child<QPushButton>(*form, "BtnAtualizar");
  // Taken before any caption colour is set, to be compared at the end: the blinking may change the
  // text colour but not the palette's face colour.
  const QColor standardFace = update->palette().color(QPalette::Active, QPalette::Button);
  // Right of the centred picture and caption: face only.
  auto faceOf = [&] {
    // Grabbed afresh at each call, so the sample shows the state the button is in at that moment.
    // Twelve pixels in from the right also keeps clear of the border.
    const QImage image = update->grab().toImage();
    return image.pixelColor(image.width() - 12, image.height() / 2);
  };
  struct Case {
    window::FontColor caption;
    const char* screenshot;
  };
  const Case cases[] = {{window::FontColor::White, "update_button_caption_white"},
                        {window::FontColor::Blue, "update_button_caption_blue"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenshot);
    controls().BtnAtualizar.fontColor = c.caption;
    form->processMessages();
    const QColor text = update->palette().color(QPalette::Active, QPalette::ButtonText);
    const QColor face = faceOf();
    // The face comes from the drawn pixels and not from the palette, since a style may paint a
    // button in another shade than its palette names.
    EXPECT_GE(contrast(text, face), 4.5) << text.name().toStdString() << " on " << face.name().toStdString();
    // Still a button: an edge apart from the face, and a darker face while pressed.
    const QImage image = update->grab().toImage();
    // The pixel at x = 0 lies on the left edge. An edge with the colour of the face would give a
    // contrast of 1.
    EXPECT_GE(contrast(image.pixelColor(0, image.height() / 2), face), 1.3);
    // setDown() changes the look without emitting clicked(), so no update run starts. It is undone
    // before the screenshot and the next colour.
    update->setDown(true);
    EXPECT_LT(faceOf().lightness(), face.lightness());
    update->setDown(false);
    guitest::saveScreenshot(*form, c.screenshot);
  }
  EXPECT_EQ(update->palette().color(QPalette::Active, QPalette::Button), standardFace);
}

// Without a notification area the notices stand in the status line; clicking
// it answers them as the balloon would (here: the window comes back), and only then.
TEST_F(WindowWidgets, StatusLineClickActsOnlyWhileItHoldsANotice) {
  // With a notification area the notices would not stand in the status line, and the cases below
  // would test nothing.
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no notification area";
  form->show();
  form->processMessages();
  auto* status = child<QLabel>(*form, "LbGeral");
  struct Case {
    const char* origin;
    const char* text;
    bool clickable;
  };
  // The second row shows that the origin alone is not enough: it may still be set while the line
  // already carries a progress text. The line becomes clickable when origin and text both belong
  // to the notice.
  const Case cases[] = {
      {"", "Processamento Geral:", false},
      {window::notice_texts::kAvisoDownload, "Baixando Quelix.7z", false},
      {window::notice_texts::kAvisoDownload, window::notice_texts::kDownloadText, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    state().fields.OrigemAviso = c.origin;
    controls().LbGeral.caption = c.text;
    // Minimised anew for each case, so that the window coming back can be read as the effect of
    // the click. The pass then brings caption and cursor up to date.
    form->showMinimized();
    form->processMessages();
    ASSERT_TRUE(form->isMinimized());
    EXPECT_EQ(status->cursor().shape(), c.clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // QTest hands the click directly to the label, so it arrives although the window is minimised.
    QTest::mouseClick(status, Qt::LeftButton);
    EXPECT_EQ(form->isMinimized(), !c.clickable);
    EXPECT_EQ(status->text().toStdString(), c.text);
  }
}

// A name as typed and the file it must lead to: "andamento" has no suffix and gets .txt, while
// "andamento.log" keeps its own.
struct ExportCase {
  const char* typed;
  const char* written;
};

TEST_F(WindowWidgets, ExportWritesTheFileChosen) {
  state().fields.NomeTerminal = "Caixa 1";
  state().TbAndamento.addInstant("processo", "Finalizada (COM SUCESSO)", "", "Sucesso");
  form->show();
  const ExportCase cases[] = {{"andamento", "andamento.txt"}, {"andamento.log", "andamento.log"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    bool asked = false;
    guitest::onNextModal([&](QWidget& modal) {
      auto* dialog = qobject_cast<QFileDialog*>(&modal);
      ASSERT_NE(dialog, nullptr);
      asked = true;
      EXPECT_EQ(dialog->windowTitle(), "Selecione onde deseja salvar o Log da Atualização");
      // "fileNameEdit", and "buttonBox" below, are object names inside Qt's own file dialog. A
      // native dialog of the platform has no such children, so the test relies on the Qt one being
      // used.
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      // The operator goes to the folder and types the name.
      dialog->setDirectory(QString::fromStdString(installation.root().string()));
      name->setText(QString::fromUtf8(c.typed));
      auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      ASSERT_NE(buttons, nullptr);
      buttons->button(QDialogButtonBox::Save)->click();
    });
    QTest::mouseClick(child<QToolButton>(*form, "BtnSalvar"), Qt::LeftButton);
    EXPECT_TRUE(asked);
    const auto written = installation.root() / c.written;
    ASSERT_TRUE(std::filesystem::exists(written)) << written;
    // Binary mode keeps the line ending as written. getline() removes just the line feed, so the
    // carriage return must still be at the end of `first`.
    std::ifstream in(written, std::ios::binary);
    std::string first;
    std::getline(in, first);
    // The accented letters are single bytes, as in Latin-1: F3 is ó, E7 is ç, E3 is ã. UTF-8 would
    // need two bytes for each. The letters after the escapes are not hex digits, so they do not
    // run into them.
    EXPECT_EQ(first, "Hist\xF3rico do Andamento da Atualiza\xE7\xE3o\r");
  }
  // The second name must not receive a second suffix.
  EXPECT_FALSE(std::filesystem::exists(installation.root() / "andamento.log.txt"));
}

TEST_F(WindowWidgets, ExportCancelledWritesNothing) {
  state().TbAndamento.addInstant("processo", "Finalizada (COM SUCESSO)", "", "Sucesso");
  guitest::onNextModal([](QWidget& modal) { qobject_cast<QFileDialog*>(&modal)->reject(); });
  // Called directly, without the button: a cancelled dialog comes back as an empty optional, not
  // as an empty name.
  EXPECT_EQ(form->chooseSaveFile("Selecione onde deseja salvar o Log da Atualização", ".txt"), std::nullopt);
}

TEST_F(WindowWidgets, GeometryFollowsTheModelAndStaysOnTheScreen) {
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowSystemMenuHint));
  EXPECT_EQ(form->size(), QSize(1008, 670));  // the design size before start-up

  const app::ScreenSize screen = form->screenSize();
  ASSERT_GT(screen.height, 400);
  // Changes the model's geometry alone; syncFromModel() then applies it to the window.
  app::fitToScreen(controls().geometry, screen);
  form->syncFromModel();
  // The fitted height is the screen's less 89, so a screen 600 high gives 511.
  EXPECT_EQ(form->height(), screen.height - 50 - 39);
  // Equal limits fix the size, so the operator cannot resize the window.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());

  form->show();
  // A move past the top left corner is pulled back to 0, 0, in the model as well as on the screen.
  form->move(-40, -25);
  EXPECT_EQ(controls().geometry.left, 0);
  EXPECT_EQ(controls().geometry.top, 0);
  EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(0, 0));
}

TEST_F(WindowWidgets, EndRequestedBeforeTheLoopEndsItAtOnce) {
  // Qt ignores a quit() made before the event loop runs, so the form has to remember the request
  // until runEventLoop() is called.
  form->requestEnd();
  EXPECT_TRUE(form->endRequested());
  bool loopRanOn = false;
  QTimer::singleShot(5000, qApp, [&] {
    loopRanOn = true;
    QCoreApplication::quit();
  });
  EXPECT_EQ(form->runEventLoop(), 0);
  EXPECT_FALSE(loopRanOn);
}

TEST_F(WindowWidgets, CloseOfTheWindowManagerIsRefused) {
  form->show();
  // close() sends the same close event a window manager would, and the window must refuse it. The
  // way out is BtnFechar with its question.
  form->close();
  EXPECT_TRUE(form->isVisible());
}

// Uses no form, so the application object that Qt's timers need is created first by
// testApplication().
TEST(ModelTimer, RunsWhileEnabledWithAHandlerAndStopsWhenTheHandlerSwitchesItOff) {
  guitest::testApplication();
  window::Timer model{1};
  QObject owner;
  gui::ModelTimer timer(model, &owner);
  model.enabled = true;
  timer.sync();
  // Enabled in the model is not enough: without a handler the timer stays still. Setting the
  // handler below starts it with no further sync().
  EXPECT_FALSE(timer.running());  // nothing connected yet

  int fired = 0;
  timer.setHandler([&] {
    ++fired;
    // No sync() follows this write, so the timer has to read the model again by itself after the
    // handler returns.
    model.enabled = false;  // a one-shot, as the background start is
  });
  EXPECT_TRUE(timer.running());
  EXPECT_TRUE(QTest::qWaitFor([&] { return fired > 0; }));
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer.running());

  model.enabled = true;
  model.intervalMs = 500;
  // No event loop runs from here on, so the timer cannot fire and running() shows purely what
  // sync() made of the model.
  timer.sync();
  EXPECT_TRUE(timer.running());
  model.enabled = false;
  timer.sync();
  EXPECT_FALSE(timer.running());
}

TEST_F(WindowWidgets, ConnectedTimerCallsItsHandlerAndTheWindowSyncs) {
  int fired = 0;
  // The handler changes both its own timer and a control. The test calls no processMessages()
  // afterwards, so the window must sync by itself for BtnFechar to be hidden.
  form->connectTimer(state().timers.TmMinimizar, [&] {
    ++fired;
    state().timers.TmMinimizar.enabled = false;
    controls().BtnFechar.visible = false;
  });
  form->show();
  // Switched on in the model after the connection; the pass below is what starts it.
  state().timers.TmMinimizar.enabled = true;
  form->processMessages();
  EXPECT_TRUE(QTest::qWaitFor([&] { return fired > 0; }));
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(child<QPushButton>(*form, "BtnFechar")->isHidden());
}

TEST_F(WindowWidgets, UpdateButtonStartsTheRun) {
  form->show();
  std::vector<std::string> shown;
  guitest::onNextModal([&](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    ASSERT_NE(box, nullptr);
    shown.push_back(box->text().toStdString());
    // Closes the message so that the click on BtnAtualizar can return.
    box->buttons().first()->click();
  });
  QTest::mouseClick(child<QPushButton>(*form, "BtnAtualizar"), Qt::LeftButton);
  // A window that never connected: the run stops at its first check and says why.
  EXPECT_EQ(shown, std::vector<std::string>{update::texts::kLocalDatabaseClosed});
}

TEST_F(WindowWidgets, TransferStopButtonAsksFirst) {
  controls().BtnParar.visible = true;
  form->show();
  form->processMessages();
  // No comes first because Yes sets vCancelar to 1 and nothing here resets it; in the other order
  // the check for 0 would fail.
  for (const bool yes : {false, true}) {
    guitest::onNextModal([yes](QWidget& modal) {
      auto* box = qobject_cast<QMessageBox*>(&modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), "Parar Atualização");
      box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    QTest::mouseClick(child<QToolButton>(*form, "BtnParar"), Qt::LeftButton);
    EXPECT_EQ(state().fields.vCancelar, yes ? 1 : 0);
  }
}

}  // namespace
