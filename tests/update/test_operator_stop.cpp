// The window a stop leaves: whichever way the operator stopped, the progress
// reads zero and the run's buttons are given back; the journal grid takes
// input again only once the stop's notice is closed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "release/transfer_watch.h"
#include "support/scripted_view.h"
#include "support/temp_installation.h"
#include "update/cancel_stop.h"
#include "window/run_window.h"
#include "window/window_state.h"

namespace {

// Notes, for every box shown, whether the journal grid took input meanwhile.
class GridWatchingView : public testsupport::ScriptedView {
 public:
  using ScriptedView::ScriptedView;

  window::Answer showMessage(const window::MessageBox& box) override {
    gridEnabledDuringBox.push_back(controls != nullptr && controls->PnGridAndamento.enabled);
    return ScriptedView::showMessage(box);
  }

  const window::Controls* controls = nullptr;
  std::vector<bool> gridEnabledDuringBox;
};

class OperatorStop : public ::testing::Test {
 protected:
  // A window halfway through a package transfer of a run.
  std::unique_ptr<window::WindowState> runningWindow() {
    window::Platform platform{
        clock, installation.files(), {"C:\\Atualizador\\RADOvidadevoze.exe", "C:\\Atualizador\\", "C:"}};
    auto state = std::make_unique<window::WindowState>(view, std::move(platform));
    auto& c = state->controls;
    c.BtnAtualizar.enabled = false;
    c.BtnFechar.enabled = false;
    c.BtnSalvar.enabled = false;
    c.BtnCancelar.enabled = true;
    c.BtnParar.visible = true;
    c.PnGridAndamento.enabled = false;
    c.BarraAtual.maximum = 100;
    c.BarraAtual.position = 40;
    c.LbSize.caption = "40 %";
    c.LbGeral.caption = "Baixando Dravon.7z do servidor...";
    view.controls = &state->controls;
    view.boxes.clear();
    view.gridEnabledDuringBox.clear();
    return state;
  }

  testsupport::TempInstallation installation;
  sysutil::VirtualClock clock;
  GridWatchingView view{clock};
};

struct StopCase {
  const char* name;
  std::function<void(testsupport::ScriptedView&, window::WindowState&)> stop;
};

TEST_F(OperatorStop, EveryStopZeroesTheProgressAndGivesTheRunsButtonsBack) {
  const StopCase cases[] = {
      {"cancel stop before a step",
       [](testsupport::ScriptedView&, window::WindowState& state) { update::cancelStop(window::runWindow(state)); }},
      {"stop button, confirmed",
       [](testsupport::ScriptedView& view, window::WindowState& state) {
         view.answerNext(window::Answer::Yes);
         release::TransferWatch(release::transferWatchContext(state)).BtnPararClick();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto state = runningWindow();
    c.stop(view, *state);
    const auto& controls = state->controls;
    EXPECT_EQ(controls.LbGeral.caption, "Cancelado pelo Usuário");
    EXPECT_EQ(controls.BarraAtual.position, 0);
    EXPECT_EQ(controls.LbSize.caption, "0 %");
    EXPECT_FALSE(controls.BtnCancelar.enabled);
    EXPECT_TRUE(controls.BtnAtualizar.enabled);
    EXPECT_TRUE(controls.BtnFechar.enabled);
    EXPECT_TRUE(controls.BtnSalvar.enabled);
    EXPECT_TRUE(controls.PnGridAndamento.enabled);
    EXPECT_GE(view.bringToFrontCalls, 1);
  }
}

TEST_F(OperatorStop, CancelStopHidesTheStopImageAndShowsItsNoticeOncePerRunBeforeTheGridIsFree) {
  const auto state = runningWindow();
  update::cancelStop(window::runWindow(*state));
  EXPECT_FALSE(state->controls.BtnParar.visible);
  EXPECT_EQ(view.boxTexts(), std::vector<std::string>{"CANCELADO pelo Usuário !"});
  EXPECT_EQ(view.gridEnabledDuringBox, std::vector<bool>{false});

  // A second stop in the same run gives the window back without a second notice.
  state->controls.PnGridAndamento.enabled = false;
  update::cancelStop(window::runWindow(*state));
  EXPECT_EQ(view.boxes.size(), 1u);
  EXPECT_TRUE(state->controls.PnGridAndamento.enabled);
}

TEST_F(OperatorStop, StopButtonAnsweredNoChangesNothing) {
  const auto state = runningWindow();
  view.answerNext(window::Answer::No);
  release::TransferWatch(release::transferWatchContext(*state)).BtnPararClick();
  EXPECT_EQ(state->fields.vCancelar, 0);
  EXPECT_EQ(state->controls.LbGeral.caption, "Baixando Dravon.7z do servidor...");
  EXPECT_EQ(state->controls.BarraAtual.position, 40);
  EXPECT_TRUE(state->controls.BtnCancelar.enabled);
  EXPECT_FALSE(state->controls.PnGridAndamento.enabled);
}

}  // namespace
