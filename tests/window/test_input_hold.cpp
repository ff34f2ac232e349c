// A wait that acts on nothing greys the controls that would act and gives each
// back as it was when that wait began, also when another wait follows with the
// window in another state.
#include "window/input_hold.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<bool> acting(const window::Controls& c) {
  return {c.BtnAtualizar.enabled,        c.BtnCancelar.enabled, c.BtnFechar.enabled,
          c.BtnSalvar.enabled,           c.BtnParar.enabled,    c.RbBuscaServidorZoz.enabled,
          c.RbBuscaUnidadeLocal.enabled, c.RbHttp.enabled,      c.RbFtp.enabled,
          c.CbRodaScripts.enabled,       c.RbTodos.enabled,     c.RbSelecionar.enabled};
}

void set(window::Controls& c, const std::vector<bool>& states) {
  window::Control* controls[] = {
      &c.BtnAtualizar,        &c.BtnCancelar, &c.BtnFechar, &c.BtnSalvar,     &c.BtnParar, &c.RbBuscaServidorZoz,
      &c.RbBuscaUnidadeLocal, &c.RbHttp,      &c.RbFtp,     &c.CbRodaScripts, &c.RbTodos,  &c.RbSelecionar};
  for (std::size_t i = 0; i < states.size(); ++i) controls[i]->enabled = states[i];
}

TEST(InputHold, EachWaitGreysTheActingControlsAndGivesThemBackAsTheyWereAtItsStart) {
  window::Controls controls;
  window::InputHold hold(controls);
  const std::vector<bool> greyed(12, false);
  // During a run: only the stop button acts. Between the waits the run ends and gives the others back.
  const std::vector<std::vector<bool>> before = {
      {false, true, false, false, true, false, false, false, false, false, false, false},
      {true, false, true, true, false, true, true, true, false, true, true, true},
      {false, false, false, false, false, false, false, false, false, false, false, false},
  };
  for (const auto& state : before) {
    set(controls, state);
    hold.hold();
    EXPECT_EQ(acting(controls), greyed);
    hold.hold();  // each slice of the wait holds again: the state at its start stays the one given back
    EXPECT_TRUE(hold.held());
    hold.release();
    EXPECT_EQ(acting(controls), state);
    EXPECT_FALSE(hold.held());
    hold.release();  // a wait that ends twice changes nothing
    EXPECT_EQ(acting(controls), state);
  }
}

}  // namespace
