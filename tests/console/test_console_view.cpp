// The console's View: the answers questions get, the boxes on standard error,
// the window's timers on the clock's time, the save dialog and the last word
// that explains a stop.
#include "console/console_view.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "window/controls.h"
#include "window/message_boxes.h"

namespace {

using window::Answer;

// The view is built from the output, the error stream and the clock, so it is declared after them.
// The constructor's body runs once all members exist, which makes it the right place to hand over
// the controls whose status line lastWord() reads.
class ConsoleViewTest : public ::testing::Test {
 protected:
  ConsoleViewTest() { view.showProgressOf(controls); }

  std::ostringstream out;
  std::ostringstream err;
  console::ConsoleOutput output{out, false};
  sysutil::VirtualClock clock;
  window::Controls controls;
  console::ConsoleView view{output, err, clock, Answer::No};
};

struct AnswerCase {
  const char* name;
  Answer chosen;  // what the command line chose for questions
  window::MessageBox box;
  Answer expected;
  const char* printedAnswer;  // nothing for a box without a question
};

// googletest finds this overload by argument lookup and uses it to print the parameter; without it
// a failure would show the struct's raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class QuestionAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(QuestionAnswers, QuestionsGetTheChosenAnswerAndOtherBoxesOk) {
  const AnswerCase& c = GetParam();
  // The automatic answer is fixed when the view is constructed, so each case builds its own view
  // instead of sharing a fixture with one answer.
  std::ostringstream out, err;
  console::ConsoleOutput output(out, false);
  sysutil::VirtualClock clock;
  console::ConsoleView view(output, err, clock, c.chosen);

  EXPECT_EQ(view.showMessage(c.box), c.expected);
  const std::string printed = err.str();
  EXPECT_NE(printed.find("*** " + c.box.title + " ***\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find(c.box.text), std::string::npos) << printed;
  if (c.printedAnswer) {
    EXPECT_NE(printed.find(std::string("Resposta automática: ") + c.printedAnswer), std::string::npos) << printed;
  } else {
    // A null printedAnswer marks a box that asks nothing: it is acknowledged with Ok, and no
    // automatic answer may be printed.
    EXPECT_EQ(printed.find("Resposta"), std::string::npos) << printed;
  }
  EXPECT_TRUE(out.str().empty()) << "boxes belong on standard error: " << out.str();
}

// The name of each case becomes part of the test's name, so it must be unique and keep to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ConsoleView, QuestionAnswers,
    ::testing::Values(
        AnswerCase{"QuestionByDefaultNo", Answer::No, window::questionBox("Deseja fechar agora ?"), Answer::No, "Não"},
        AnswerCase{"QuestionWithSimYes", Answer::Yes, window::questionBox("Deseja fechar agora ?"), Answer::Yes, "Sim"},
        AnswerCase{"DownloadQuestionWithItsOwnTitle", Answer::Yes,
                   window::questionBox("Deseja tentar baixa-lo novamente ?", "Confirmação de Download"), Answer::Yes,
                   "Sim"},
        AnswerCase{"ErrorBoxIsAcknowledged", Answer::Yes, window::errorBox("Falha"), Answer::Ok, nullptr},
        AnswerCase{"NoticeIsAcknowledgedWhateverTheChoice", Answer::No, window::noticeBox("Aviso"), Answer::Ok,
                   nullptr}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// A CR LF pair becomes one line feed, and a lone CR becomes a line feed too: x\rfim is printed as
// two lines.
TEST_F(ConsoleViewTest, BoxTextsLoseTheirCarriageReturns) {
  view.showMessage(window::errorBox("primeira\r\n\r\nArquivo: x\rfim"));
  EXPECT_EQ(err.str(), "*** Mensagem de erro ***\nprimeira\n\nArquivo: x\nfim\n");
}

// Timers run on the virtual clock and fire from processMessages(), so advancing the clock alone
// fires nothing and the test never has to sleep.
TEST_F(ConsoleViewTest, TimerFiresOnlyWhileEnabledAndOnceItsIntervalHasPassed) {
  window::Timer timer{1000};
  int fired = 0;
  view.connectTimer(timer, [&] { ++fired; });

  // Five intervals go by while the timer is disabled, and they must not count towards the first
  // tick once it is enabled.
  clock.advance(std::chrono::seconds(5));
  view.processMessages();
  EXPECT_EQ(fired, 0) << "a disabled timer never fires";

  timer.enabled = true;
  view.processMessages();  // the interval counts from here
  // At 999 ms nothing fires; one more millisecond makes exactly 1000, which is enough.
  clock.advance(std::chrono::milliseconds(999));
  view.processMessages();
  EXPECT_EQ(fired, 0);
  clock.advance(std::chrono::milliseconds(1));
  view.processMessages();
  EXPECT_EQ(fired, 1);
  view.processMessages();
  EXPECT_EQ(fired, 1) << "the next tick is one interval later";
  clock.advance(std::chrono::milliseconds(1000));
  view.processMessages();
  EXPECT_EQ(fired, 2);

  timer.enabled = false;
  clock.advance(std::chrono::seconds(3));
  // This call lets the view see the timer disabled. The three seconds are then dropped, and the
  // next call begins a new interval instead of firing.
  view.processMessages();
  timer.enabled = true;
  view.processMessages();
  EXPECT_EQ(fired, 2) << "enabled again, the timer starts a fresh interval";
}

TEST_F(ConsoleViewTest, TimerHandlerThatProcessesMessagesIsNotFiredFromInside) {
  // The handler moves the clock two seconds on, more than a full interval, and processes messages
  // again. If the timer could fire from inside its own handler, each call would start another
  // without end.
  window::Timer timer{1000, true};
  int fired = 0;
  view.connectTimer(timer, [&] {
    ++fired;
    clock.advance(std::chrono::seconds(2));
    view.processMessages();
  });
  // The timer is enabled from the start, but this first call just begins its interval; the tick
  // comes one second later.
  view.processMessages();
  clock.advance(std::chrono::seconds(1));
  view.processMessages();
  EXPECT_EQ(fired, 1);
}

TEST_F(ConsoleViewTest, LastWordIsTheNewestOfBoxAndStatusLine) {
  EXPECT_EQ(view.lastWord(), "") << "the status line the window starts with says nothing";

  controls.LbGeral.caption = "Falha ao baixar (7zG.exe)";
  // Processing messages lets the view notice the caption before the box is shown, so the box
  // counts as the newer of the two.
  view.processMessages();
  view.showMessage(window::errorBox("Não foi possivel fazer o download (7zG.exe)"));
  EXPECT_EQ(view.lastWord(), "Não foi possivel fazer o download (7zG.exe)");

  // Set without the window processing messages afterwards: still the newest.
  controls.LbGeral.caption = "Falha ao baixar os scripts";
  // lastWord() has to look at the caption itself here, since no messages were processed after the
  // change.
  EXPECT_EQ(view.lastWord(), "Falha ao baixar os scripts");

  view.showMessage(window::questionBox("Deseja fechar agora ?"));
  // For a question the last word includes the answer given, so the reason for a stop shows what
  // was decided as well.
  EXPECT_EQ(view.lastWord(), "Deseja fechar agora ? Resposta automática: Não");
}

TEST_F(ConsoleViewTest, SaveDialogAnswersWithTheChosenFile) {
  EXPECT_EQ(view.chooseSaveFile("Selecione", ".txt"), std::nullopt) << "no file chosen: the dialog is cancelled";
  view.setSaveFile("/tmp/andamento");
  // The default extension is added when the name has none; the .log given below is left alone.
  EXPECT_EQ(view.chooseSaveFile("Selecione", ".txt"), "/tmp/andamento.txt");
  view.setSaveFile("/tmp/andamento.log");
  EXPECT_EQ(view.chooseSaveFile("Selecione", ".txt"), "/tmp/andamento.log");
  EXPECT_EQ(view.chosenSaveFile(), "/tmp/andamento.log");
}

TEST_F(ConsoleViewTest, EndRequestIsRemembered) {
  EXPECT_FALSE(view.endRequested());
  view.requestEnd();
  EXPECT_TRUE(view.endRequested());
}

}  // namespace

namespace {

// Repeats are counted by question. The two texts differ only in the file they name, under the same
// title, yet each has its own count. Without a limit, an unattended run answering Yes could retry
// a failing download for ever.
TEST(ConsoleViewYes, TheSameQuestionGetsYesThreeTimesThenNo) {
  std::ostringstream out;
  std::ostringstream err;
  console::ConsoleOutput output{out, false};
  sysutil::VirtualClock clock;
  console::ConsoleView view{output, err, clock, Answer::Yes};
  const auto retryDravon =
      window::questionBox("Arquivo: http://x/Dravon.7z\nDeseja tentar baixa-lo novamente ?", "Confirmação de Download");
  const auto retryQuelix =
      window::questionBox("Arquivo: http://x/Quelix.7z\nDeseja tentar baixa-lo novamente ?", "Confirmação de Download");
  for (int time = 1; time <= 3; ++time) EXPECT_EQ(view.showMessage(retryDravon), Answer::Yes) << time;
  EXPECT_EQ(view.showMessage(retryDravon), Answer::No);
  // The fifth time is still No: reaching the limit does not start the count again.
  EXPECT_EQ(view.showMessage(retryDravon), Answer::No);
  EXPECT_EQ(view.showMessage(retryQuelix), Answer::Yes) << "another package is another question";
  EXPECT_EQ(view.showMessage(window::errorBox("Falha")), Answer::Ok);
  const std::string printed = err.str();
  EXPECT_NE(printed.find("Resposta automática: Não"), std::string::npos) << printed;
}

TEST(ConsoleViewStop, PendingStopActsOnceWhenMessagesAreProcessed) {
  std::ostringstream out;
  std::ostringstream err;
  console::ConsoleOutput output{out, false};
  sysutil::VirtualClock clock;
  console::ConsoleView view{output, err, clock, Answer::No};
  bool pending = false;
  int stops = 0;
  // exchange returns the flag and clears it in one step, so a request is reported once. If it
  // stayed set, the second of the two calls below would stop again and the count would be 2.
  view.connectStopRequest([&] { return std::exchange(pending, false); }, [&] { ++stops; });
  view.processMessages();
  EXPECT_EQ(stops, 0);
  pending = true;
  view.processMessages();
  view.processMessages();
  EXPECT_EQ(stops, 1);
}

}  // namespace
