// The window ended at once ("Fechar Atualizador" before the suite was touched,
// or a second stop request) ends the program with the run's result as its
// exit code, as every other end does.
#include <gtest/gtest.h>

#include "gui_test_support.h"
#include "window/run_outcome.h"

namespace {

using EarlyEnd = guitest::FormTest;

TEST_F(EarlyEnd, ExitCodeIsTheRunsResult) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(form->endAtOnce(), testing::ExitedWithCode(2), "") << "no run finished";

  form->updater().state().runOutcome = window::RunOutcome::WithErrors;  // as the finishing phase leaves it
  EXPECT_EXIT(form->endAtOnce(), testing::ExitedWithCode(1), "") << "the last run finished with errors";
}

}  // namespace
