// The window ended at once ("Fechar Atualizador" before the suite was touched,
// or a second stop request) ends the program with the run's result as its
// exit code, as every other end does.
#include <gtest/gtest.h>

#include "gui_test_support.h"
#include "journal/journal_row.h"
#include "update/run_texts.h"

namespace {

using EarlyEnd = guitest::FormTest;

TEST_F(EarlyEnd, ExitCodeIsTheRunsResult) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(form->endAtOnce(), testing::ExitedWithCode(2), "") << "no run finished";

  journal::Journal& journal = form->updater().state().TbAndamento;
  journal.addInstant(journal::tipo::processo, update::texts::kFinished, update::texts::kFinishedWithErrors,
                     journal::situacao::Falha);
  EXPECT_EXIT(form->endAtOnce(), testing::ExitedWithCode(1), "") << "the last run finished with errors";
}

}  // namespace
