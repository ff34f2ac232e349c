// The status line as the balloon's stand-in where the desktop has no
// notification area: a click on it acts as a click on the balloon only while it
// holds the text of the notice `OrigemAviso` names.
#include "window/notices.h"

#include <gtest/gtest.h>

#include "support/scripted_view.h"
#include "support/temp_installation.h"
#include "window/notice_texts.h"

namespace {

using Action = window::Notices::BalloonAction;
namespace t = window::notice_texts;

class StatusLineNotice : public ::testing::Test {
 protected:
  sysutil::VirtualClock clock;
  testsupport::TempInstallation installation;
  testsupport::ScriptedView view{clock};
  window::WindowState state{
      view, {clock, installation.files(), {"C:\\VOZUzavevoz\\Quelix\\RADOvidadevoze.exe", "C:\\VOZUzavevoz\\Quelix\\", "C:"}}};
  window::Notices notices{state};
};

// The notices themselves fill the status line, as the background mode does.
TEST_F(StatusLineNotice, NoticesPutThereAreClickable) {
  view.notificationArea = false;
  notices.enterBackgroundMode();
  ASSERT_EQ(state.controls.LbGeral.caption, t::kDownloadText);
  EXPECT_TRUE(window::statusLineHoldsNotice(state));
  const int restoresBefore = view.restoreCalls;
  EXPECT_EQ(notices.LbGeralClick(), Action::ShowWindow);
  EXPECT_GT(view.restoreCalls, restoresBefore);

  notices.announceNewVersion();
  ASSERT_EQ(state.controls.LbGeral.caption, t::kNewVersionText);
  ASSERT_TRUE(state.timers.TimerBalao.enabled);
  EXPECT_TRUE(window::statusLineHoldsNotice(state));
  EXPECT_EQ(notices.LbGeralClick(), Action::StartUpdate);
  // As with the balloon: the reminder stops once the operator answered it.
  EXPECT_FALSE(state.timers.TimerBalao.enabled);
  EXPECT_TRUE(view.balloons.empty());
}

struct Case {
  const char* what;
  bool notificationArea;
  const char* origin;
  const char* status;
  Action expected;
};

TEST_F(StatusLineNotice, AnyOtherStatusLineAsksForNothing) {
  const Case cases[] = {
      {"new version, no notification area", false, t::kTerminoDownload, t::kNewVersionText, Action::StartUpdate},
      {"download notice, no notification area", false, t::kAvisoDownload, t::kDownloadText, Action::ShowWindow},
      {"the balloon took the notice", true, t::kTerminoDownload, t::kNewVersionText, Action::Nothing},
      {"no notice ever", false, "", "Processamento Geral:", Action::Nothing},
      {"the run wrote over the notice", false, t::kTerminoDownload, "Iniciando Atualização", Action::Nothing},
      {"the download's progress over its notice", false, t::kAvisoDownload, "Baixando Quelix.7z", Action::Nothing},
      {"text of the other notice", false, t::kAvisoDownload, t::kNewVersionText, Action::Nothing},
      {"notice text without its origin", false, "", t::kNewVersionText, Action::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view.notificationArea = c.notificationArea;
    view.restoreCalls = 0;
    state.fields.OrigemAviso = c.origin;
    state.controls.LbGeral.caption = c.status;
    state.timers.TimerBalao.enabled = true;
    EXPECT_EQ(window::statusLineHoldsNotice(state), c.expected != Action::Nothing);
    EXPECT_EQ(notices.LbGeralClick(), c.expected);
    EXPECT_EQ(view.restoreCalls > 0, c.expected != Action::Nothing);
    EXPECT_EQ(state.timers.TimerBalao.enabled, c.expected != Action::StartUpdate);
  }
}

}  // namespace
