// The window's own buttons, on a window that was never connected.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scripted_view.h"
#include "support/temp_installation.h"

namespace {

using window::Answer;

class WindowButtons : public ::testing::Test {
 protected:
  testsupport::TempInstallation installation;
  sysutil::VirtualClock clock;
  testsupport::ScriptedView view{clock};
  app::TF_AtualizadorBase window{view,
                                 {clock, installation.files(), {"F:\\RADOvidadevoze.exe", "F:\\", "F:"}},
                                 "Atualizador de Sistemas (botões " + std::to_string(::getpid()) + ")"};
  window::WindowState& state = window.state();
};

TEST_F(WindowButtons, StopAsksNothingAndDisablesItself) {
  state.controls.BtnCancelar.enabled = true;
  window.BtnCancelarClick();
  EXPECT_EQ(state.fields.vCancelar, 1);
  EXPECT_FALSE(state.controls.BtnCancelar.enabled);
  EXPECT_TRUE(view.boxes.empty());
}

TEST_F(WindowButtons, CloseAsksFirst) {
  view.answerNext(Answer::No);
  window.BtnFecharClick();
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].title, "Confirma Fechamento");
  EXPECT_EQ(view.boxes[0].text, "Deseja realmente encerrar o atualizador do sistema ?");
  EXPECT_EQ(view.boxes[0].buttons, window::MessageButtons::YesNo);
  EXPECT_EQ(view.endRequests, 0);

  view.answerNext(Answer::Yes);
  window.BtnFecharClick();
  EXPECT_EQ(view.endRequests, 1);
}

TEST_F(WindowButtons, CloseDuringTheClosingPhaseWaitsForTheRunToStop) {
  state.runInProgress = true;
  state.closingPhaseStarted = true;
  view.answerNext(Answer::Yes);
  window.BtnFecharClick();
  EXPECT_EQ(view.endRequests, 0);
  EXPECT_TRUE(state.endWhenRunStops);
  EXPECT_EQ(state.fields.vCancelar, 1);
}

TEST_F(WindowButtons, SaveWithoutJournalSaysSo) {
  view.saveFileAnswer = (installation.root() / "nunca.txt").string();
  window.BtnSalvarClick();
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de erro");
  EXPECT_EQ(view.boxes[0].text, "Não foi localizado Histórico do Andamento de uma Atualização Realizada");
  EXPECT_TRUE(view.saveDialogTitles.empty());
  EXPECT_FALSE(std::filesystem::exists(installation.root() / "nunca.txt"));
}

TEST_F(WindowButtons, SaveWritesTheChosenFile) {
  state.fields.NomeTerminal = "Servidor";
  state.TbAndamento.addInstant("processo", "Finalizada (COM SUCESSO)", "", "Sucesso");
  const auto file = installation.root() / "andamento.txt";
  view.saveFileAnswer = file.string();
  window.BtnSalvarClick();
  ASSERT_EQ(view.saveDialogTitles.size(), 1u);
  EXPECT_EQ(view.saveDialogTitles[0], "Selecione onde deseja salvar o Log da Atualização");
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file, std::ios::binary);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "Hist\xF3rico do Andamento da Atualiza\xE7\xE3o\r");
  EXPECT_TRUE(view.boxes.empty());
}

TEST_F(WindowButtons, SaveCancelledWritesNothingAndUnwritableFileIsReported) {
  state.TbAndamento.addInstant("processo", "x", "", "Sucesso");
  view.saveFileAnswer.reset();
  window.BtnSalvarClick();
  EXPECT_TRUE(view.boxes.empty());

  view.saveFileAnswer = (installation.root() / "pasta-que-nao-existe" / "andamento.txt").string();
  window.BtnSalvarClick();
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de erro");
}

}  // namespace
