// The progress display, the stall watchdog, the operator's stop and the restart key.
#include "release/transfer_watch.h"

#include <gtest/gtest.h>

#include "net/body_sink.h"
#include "net/http_error.h"
#include "transfer_fixture.h"

namespace {

using releasetest::TransferFixture;
using testhttp::Fault;
using window::Answer;

// Decimal megabytes, so 8 * MB of 10 * MB is exactly 80 %.
constexpr std::int64_t MB = 1'000'000;

// Tests here either call the window's event handlers directly with chosen numbers, or run a real
// GET against the test server and let the events come from the transfer.
class TransferWatch : public TransferFixture {
 protected:
  // A package pass: GET into memory; returns the error message, "" when it completed.
  std::string get(const std::string& path) {
    // The body is dropped on return, as the tests look only at the outcome and the window's state.
    // Exceptions other than HttpError are not caught and fail the test.
    net::MemoryBody body;
    try {
      state.IdHTTP1.get(server.url(path), body);
    } catch (const net::HttpError& error) {
      return error.what();
    }
    return "";
  }
};

// One progress event of a 10 MB download and whether it must cut the transfer.
struct StallCase {
  const char* what;
  std::int64_t received;
  int seconds;  // InicioDownload
  int pass;     // ContadorGet
  bool cut;
};

// The rows sit on both sides of each limit. A pass is cut after more than 45 s with less than 80 %
// received: 7 of 10 MB at 46 s is cut, while 8 MB at 46 s and 7 MB at 45 s go on. Pass 4 is the
// last that can be cut, so pass 5 runs on however slow it is.
TEST_F(TransferWatch, StallRuleOnProgressEvents) {
  const StallCase cases[] = {
      {"7 MB of 10 after 46 s", 7 * MB, 46, 1, true},  {"8 MB of 10 after 46 s", 8 * MB, 46, 1, false},
      {"7 MB of 10 after 45 s", 7 * MB, 45, 1, false}, {"nothing yet after 46 s", 0, 46, 3, true},
      {"pass 4 is still cut", 1 * MB, 61, 4, true},    {"pass 5 is never cut", 1 * MB, 61, 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again for each row, because a cut leaves its prefix in the caption.
    state.controls.LbGeral.caption = "Baixando Dravon.7z do servidor...";
    window.IdHTTP1WorkBegin(10 * MB);
    // Seconds and pass number are put straight into the fields after the length is announced, so
    // the rule is tested without any time passing.
    state.fields.InicioDownload = c.seconds;
    state.fields.ContadorGet = c.pass;
    window.IdHTTP1Work(c.received);
    // A cut moves the counter to the next pass; otherwise it must stay untouched.
    EXPECT_EQ(state.fields.ContadorGet, c.cut ? c.pass + 1 : c.pass);
    if (c.cut) {
      EXPECT_EQ(state.fields.InicioDownload, 0);
      EXPECT_EQ(state.controls.LbGeral.caption, "(Reiniciando) Baixando Dravon.7z do servidor...");
      EXPECT_EQ(state.controls.LbSize.caption, "0 %");
    } else {
      EXPECT_EQ(state.controls.BarraAtual.position, c.received);
      EXPECT_EQ(state.controls.LbGeral.caption, "Baixando Dravon.7z do servidor...");
    }
  }
}

TEST_F(TransferWatch, PercentageFollowsTheBarNeverPassesAHundredAndNoLengthShowsNothing) {
  window.IdHTTP1WorkBegin(1000);
  window.IdHTTP1Work(500);
  EXPECT_EQ(state.controls.LbSize.caption, "50 %");
  // More bytes than announced: 1500 of 1000 would be 150 %, and the display stops at 100.
  window.IdHTTP1Work(1500);
  EXPECT_EQ(state.controls.LbSize.caption, "100 %");
  window.IdHTTP1WorkEnd();
  EXPECT_EQ(state.fields.FBytesToTransfer, 0);
  EXPECT_EQ(state.controls.BarraAtual.position, 0);
  EXPECT_EQ(state.controls.LbSize.caption, "0 %") << "no percentage left over an emptied bar";

  // A length of 0 means that none is known, so there is nothing to divide by. The caption is set
  // by hand first to show that the event leaves it alone, and the bar stays at 0 although 700
  // bytes came.
  window.IdHTTP1WorkBegin(0);
  state.controls.LbSize.caption = "0 %";
  window.IdHTTP1Work(700);
  EXPECT_EQ(state.controls.LbSize.caption, "0 %");
  EXPECT_EQ(state.controls.BarraAtual.position, 0);
}

TEST_F(TransferWatch, OneSecondTickCountsAndStopsAtTheLimit) {
  startPass(1, 3);
  // The tick handler is called directly, so five seconds are counted without waiting for them.
  for (int i = 0; i < 5; ++i) window.TimerDownloadTimer();
  EXPECT_EQ(state.fields.InicioDownload, 5);
  EXPECT_FALSE(state.timers.TimerDownload.enabled);
}

// Two passes in a row, because the second starts with the prefix already in the caption and must
// not put another before it.
TEST_F(TransferWatch, SlowPassIsCutAndThePrefixIsAddedOnce) {
  server.serveFile("/Dravon.7z", makeFile("Dravon.7z", 2'000'000));
  server.addFault("/Dravon.7z", Fault::drip(20'000));
  state.controls.LbGeral.caption = "Baixando Dravon.7z do servidor...";
  step = std::chrono::milliseconds(250);

  startPass(1);
  EXPECT_EQ(get("/Dravon.7z"), "Connection Closed Gracefully.");
  EXPECT_EQ(state.fields.ContadorGet, 2);
  // The cut needs more than 45 s, so an earlier end would mean that something else closed the
  // connection.
  EXPECT_GT(clock.elapsed(), std::chrono::seconds(45));

  // Continues with the number that the first cut left in the counter, so the next cut takes it
  // from 2 to 3.
  startPass(2);
  EXPECT_EQ(get("/Dravon.7z"), "Connection Closed Gracefully.");
  EXPECT_EQ(state.fields.ContadorGet, 3);
  EXPECT_EQ(state.controls.LbGeral.caption, "(Reiniciando) Baixando Dravon.7z do servidor...");
  // A cut by the watchdog shows no message box, unlike the operator's stop.
  EXPECT_TRUE(view.boxes.empty());
}

TEST_F(TransferWatch, ThroughARedirectTheFinalResponsesLengthIsWatched) {
  server.serveFile("/pacotes/Dravon.7z", makeFile("Dravon.7z", 2'000'000));
  server.addFault("/Dravon.7z", Fault::redirect("/pacotes/Dravon.7z"));
  server.addFault("/pacotes/Dravon.7z", Fault::drip(20'000));
  // The length is back at 0 once a transfer ends, so it has to be noted while the transfer runs.
  // The hook keeps the last length above 0, and -1 would show that none was ever seen.
  std::int64_t announced = -1;
  duringTransfer = [&] {
    if (state.fields.FBytesToTransfer > 0) announced = state.fields.FBytesToTransfer;
  };
  step = std::chrono::milliseconds(250);
  startPass(1);
  // Below 80 % of the file after 45 s: cut, as without the redirect.
  EXPECT_EQ(get("/Dravon.7z"), "Connection Closed Gracefully.");
  EXPECT_EQ(announced, 2'000'000);
  EXPECT_EQ(state.fields.ContadorGet, 2);
}

// Without a byte there is no progress event to apply the stall rule, so the one-second tick has to
// do it.
TEST_F(TransferWatch, PassThatReceivesNothingIsCutByTheTick) {
  const std::pair<const char*, Fault> cases[] = {{"headers, then nothing", Fault::stall()},
                                                 {"no answer at all", Fault::noResponse()}};
  server.serveFile("/Dravon.7z", makeFile("Dravon.7z", 100'000));
  step = std::chrono::milliseconds(250);
  for (const auto& [what, fault] : cases) {
    SCOPED_TRACE(what);
    // Removes the fault of the row before, so that only this row's fault acts on the path.
    server.clearFaults("/Dravon.7z");
    server.addFault("/Dravon.7z", fault);
    state.controls.LbGeral.caption = "Baixando Dravon.7z do servidor...";
    // The clock runs on across the rows, so each one is measured from its own start.
    const auto start = clock.elapsed();
    startPass(1);
    EXPECT_EQ(get("/Dravon.7z"), "Connection Closed Gracefully.");
    EXPECT_EQ(state.fields.ContadorGet, 2);
    EXPECT_EQ(state.controls.LbGeral.caption, "(Reiniciando) Baixando Dravon.7z do servidor...");
    // The watchdog past its 45 s, not the client's 60 s silence limit.
    EXPECT_GT(clock.elapsed() - start, std::chrono::seconds(45));
    EXPECT_LT(clock.elapsed() - start, std::chrono::seconds(60));
  }
}

// A chunked response announces no length, so the 80 % of the stall rule cannot be worked out and
// the watchdog has to leave the pass alone.
TEST_F(TransferWatch, ResponseWithoutALengthIsNeverCut) {
  server.serveFile("/Dravon.7z", makeFile("Dravon.7z", 100'000));
  server.addFault("/Dravon.7z", Fault::framing(testhttp::Framing::Chunked));
  server.addFault("/Dravon.7z", Fault::stallAfter(1000));
  // Moved well past the watchdog's 45 s: were the pass going to be cut, it would happen long
  // before the client gives up. The message "Read timed out." and the counter still at 1 show that
  // the client ended it.
  state.IdHTTP1.setSilenceLimit(std::chrono::seconds(90));
  step = std::chrono::milliseconds(250);
  startPass(1);
  EXPECT_EQ(get("/Dravon.7z"), "Read timed out.");
  EXPECT_EQ(state.fields.ContadorGet, 1);
  EXPECT_GE(clock.elapsed(), std::chrono::seconds(90));
}

TEST_F(TransferWatch, StopRequestCutsTheTransferAndTheNoticeComesOncePerRun) {
  server.serveFile("/Dravon.7z", makeFile("Dravon.7z", 2'000'000));
  server.addFault("/Dravon.7z", Fault::drip(50'000));
  // The controls start in the opposite state of what is expected at the end, so that each
  // assertion sees a real change.
  state.controls.BtnCancelar.enabled = true;
  state.controls.BtnAtualizar.enabled = false;
  state.controls.PnGridAndamento.enabled = false;
  // Waits until the bar has moved, so the stop comes in the middle of the body and not while
  // connecting. The hook can click on more than one call, and still only one notice may appear.
  duringTransfer = [this] {
    if (state.fields.FBytesToTransfer > 0 && state.controls.BarraAtual.position > 0) window.BtnCancelarClick();
  };
  EXPECT_EQ(get("/Dravon.7z"), "Connection Closed Gracefully.");
  EXPECT_EQ(state.controls.LbGeral.caption, "Cancelado pelo Usuário");
  EXPECT_FALSE(state.controls.BtnCancelar.enabled);
  EXPECT_TRUE(state.controls.BtnAtualizar.enabled);
  EXPECT_TRUE(state.controls.BtnFechar.enabled);
  EXPECT_TRUE(state.controls.BtnSalvar.enabled);
  EXPECT_TRUE(state.controls.PnGridAndamento.enabled);
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de aviso");
  EXPECT_EQ(view.boxes[0].text, "DOWNLOAD CANCELADO pelo Usuário !");

  // A later transfer of the same run is cut again, without a second notice.
  EXPECT_EQ(get("/Dravon.7z"), "Connection Closed Gracefully.");
  EXPECT_EQ(view.boxes.size(), 1u);
}

// No body byte arrives here, so no progress event can carry the stop; it has to take effect while
// the client waits. The 5 s bound lies far below the watchdog's 45 s and the client's 60 s, so
// neither of them can be what ended it.
TEST_F(TransferWatch, StopRequestDoesNotWaitForAByte) {
  server.serveFile("/Dravon.7z", makeFile("Dravon.7z", 100'000));
  server.addFault("/Dravon.7z", Fault::stall());
  int pumps = 0;
  duringTransfer = [&] {
    if (++pumps == 20) window.BtnCancelarClick();
  };
  EXPECT_EQ(get("/Dravon.7z"), "Connection Closed Gracefully.");
  EXPECT_LT(clock.elapsed(), std::chrono::seconds(5));
  EXPECT_EQ(view.boxes.size(), 1u);
}

TEST_F(TransferWatch, RestartKeyOnlyWithCtrlAloneAndOnlyDuringATransfer) {
  state.fields.ContadorGet = 4;
  // The flags after the key are Ctrl, Shift and Alt. Even the right combination must do nothing
  // without a transfer.
  window.FormKeyDown('R', true, false, false);  // nothing runs
  EXPECT_EQ(state.fields.ContadorGet, 4);

  server.serveFile("/Dravon.7z", makeFile("Dravon.7z", 100'000));
  server.addFault("/Dravon.7z", Fault::stall());
  state.controls.LbGeral.caption = "Baixando Dravon.7z do servidor...";
  int pumps = 0;
  // The keys come on separate calls in a fixed order: two wrong combinations, then a look that the
  // connection survived them, then Ctrl+R alone. Checking only at the end could not tell which key
  // had cut it.
  duringTransfer = [&] {
    ++pumps;
    if (pumps == 10) window.FormKeyDown('R', true, true, false);   // Ctrl+Shift+R
    if (pumps == 11) window.FormKeyDown('R', false, false, true);  // Alt+R
    if (pumps == 12) EXPECT_TRUE(state.IdHTTP1.connected());
    if (pumps == 13) window.FormKeyDown('R', true, false, false);
  };
  // Starts at pass 4 so that setting and adding can be told apart: adding one would give 5, but
  // the key puts the counter at 2.
  startPass(4);
  EXPECT_EQ(get("/Dravon.7z"), "Connection Closed Gracefully.");
  EXPECT_EQ(state.fields.ContadorGet, 2);  // set, not added
  EXPECT_EQ(state.fields.InicioDownload, 0);
  EXPECT_FALSE(state.timers.TimerDownload.enabled);
  EXPECT_EQ(state.controls.LbGeral.caption, "(Reiniciando) Baixando Dravon.7z do servidor...");
}

// No transfer runs in this test: the question and its answer alone decide, and only Yes sets
// vCancelar.
TEST_F(TransferWatch, StopImageAsksFirst) {
  view.answerNext(Answer::No);
  window.BtnPararClick();
  EXPECT_EQ(state.fields.vCancelar, 0);
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].title, "Parar Atualização");
  EXPECT_EQ(view.boxes[0].text, "Deseja realmente encerrar a atualização do sistema ?");

  // Enabled first, so that finding it disabled below shows the effect of Yes.
  state.controls.BtnCancelar.enabled = true;
  view.answerNext(Answer::Yes);
  window.BtnPararClick();
  EXPECT_EQ(state.fields.vCancelar, 1);
  EXPECT_FALSE(state.controls.BtnCancelar.enabled);
  EXPECT_EQ(state.controls.LbGeral.caption, "Cancelado pelo Usuário");
  EXPECT_TRUE(state.controls.PnGridAndamento.enabled);
}

}  // namespace
