// The window while the run waits for a service that takes 5 s to stop: it is
// repainted throughout, shows the hourglass, and runs none of its handlers; a
// tick of its timer that fell due meanwhile is served after the wait.
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <vector>

#include "gui_test_support.h"
#include "update/closing_phase.h"
#include "update/phase_contexts.h"

namespace {

// Notes the time of every paint of the window.
class PaintTimes final : public QObject {
 public:
  explicit PaintTimes(const QElapsedTimer& since) : since_(since) {}
  std::vector<qint64> times;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) times.push_back(since_.elapsed());
    return QObject::eventFilter(watched, event);
  }

 private:
  const QElapsedTimer& since_;
};

class ServiceWaits : public ::testing::Test {
 protected:
  // "RAVAravud" runs; its stop script takes 2.5 s and the service goes down
  // 2.5 s after that. "RODUvoruze" is not installed.
  void installSlowService() {
    const auto folder = installation.root() / "init.d";
    std::filesystem::create_directories(folder);
    const auto running = installation.root() / "RAVAravud.running";
    std::ofstream(running) << "1";
    const auto script = folder / "RAVAravud";
    std::ofstream(script) << "#!/bin/sh\n"
                             "running='"
                          << running.string()
                          << "'\n"
                             "case \"$1\" in\n"
                             "  status) [ -f \"$running\" ] && exit 0; exit 3 ;;\n"
                             "  stop) sleep 2.5; (sleep 2.5; rm -f \"$running\") >/dev/null 2>&1 & exit 0 ;;\n"
                             "  *) exit 3 ;;\n"
                             "esac\n";
    ::chmod(script.c_str(), 0755);
    auto& settings = form->updater().state().settings;
    settings.serviceManager = sysutil::ServiceManager::initScripts;
    settings.initScriptFolder = folder.string();
    settings.serviceWaitSeconds = 30;
  }

  QApplication& application = guitest::testApplication();
  testsupport::TempInstallation installation;
  sysutil::VirtualClock clock;
  std::unique_ptr<gui::MainForm> form = std::make_unique<gui::MainForm>(
      window::Platform{clock, installation.files(), {"F:\\Atualizador\\RADOvidadevoze.exe", "F:\\Atualizador\\", "F:"}},
      "Atualizador de Sistemas (esperas " + std::to_string(::getpid()) + ")");
};

TEST_F(ServiceWaits, TheWindowIsRepaintedButActsOnNothingUntilTheServiceHasStopped) {
  installSlowService();
  window::WindowState& state = form->updater().state();
  form->show();
  form->processMessages();

  QElapsedTimer clockOfTest;
  clockOfTest.start();
  PaintTimes paints(clockOfTest);
  form->installEventFilter(&paints);

  // The window's own timer, due every 100 ms: its handler must wait while the
  // hourglass shows (the service waits).
  std::vector<qint64> ticks;
  int ticksDuringWaits = 0;
  auto hourglassShown = [] {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
  };
  form->connectTimer(state.timers.TimerDownload, [&] {
    if (hourglassShown()) ++ticksDuringWaits;
    ticks.push_back(clockOfTest.elapsed());
  });
  state.timers.TimerDownload.intervalMs = 100;
  state.timers.TimerDownload.enabled = true;
  form->syncFromModel();

  // Something outside uncovers the window every 100 ms, and the cursor is looked at.
  int exposures = 0;
  int exposuresWithHourglass = 0;
  QTimer uncover;
  QObject::connect(&uncover, &QTimer::timeout, [&] {
    ++exposures;
    if (hourglassShown()) ++exposuresWithHourglass;
    form->update();
  });
  uncover.start(100);

  const qint64 waitStart = clockOfTest.elapsed();
  EXPECT_EQ(update::ClosingPhase(update::closingContext(state)).run(), release::StepResult::GoOn);
  const qint64 waitEnd = clockOfTest.elapsed();
  uncover.stop();

  ASSERT_GE(waitEnd - waitStart, 4500) << "the service did not make the run wait";
  EXPECT_EQ(ticksDuringWaits, 0);
  const std::size_t ticksBefore = ticks.size();

  std::vector<qint64> during;
  std::copy_if(paints.times.begin(), paints.times.end(), std::back_inserter(during),
               [&](qint64 t) { return t >= waitStart && t <= waitEnd; });
  qint64 longestGap = during.empty() ? waitEnd - waitStart : during.front() - waitStart;
  for (std::size_t i = 1; i < during.size(); ++i) longestGap = std::max(longestGap, during[i] - during[i - 1]);
  if (!during.empty()) longestGap = std::max(longestGap, waitEnd - during.back());
  RecordProperty("paints_during_wait", static_cast<int>(during.size()));
  RecordProperty("longest_gap_ms", static_cast<int>(longestGap));
  std::printf("wait %lld ms: %zu paints, longest gap %lld ms\n", static_cast<long long>(waitEnd - waitStart),
              during.size(), static_cast<long long>(longestGap));
  EXPECT_GE(during.size(), 20u);
  EXPECT_GE(exposuresWithHourglass, 20) << exposures;
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // After the wait the tick that fell due is served, once.
  for (int i = 0; i < 5 && ticks.size() == ticksBefore; ++i) form->processMessages();
  ASSERT_EQ(ticks.size(), ticksBefore + 1);
  EXPECT_GE(ticks.back(), waitEnd);
  state.timers.TimerDownload.enabled = false;
  form->syncFromModel();
  form->removeEventFilter(&paints);
}

}  // namespace
