// The window's own buttons, on a window that was never connected.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/scripted_view.h"
#include "support/temp_installation.h"

namespace {

using window::Answer;

// Members are built in the order they are declared, and later ones take earlier ones: the view
// needs the clock, and the window needs the view, the clock and the installation. Reordering them
// would hand over objects that do not exist yet.
class WindowButtons : public ::testing::Test {
 protected:
  testsupport::TempInstallation installation;
  sysutil::VirtualClock clock;
  testsupport::ScriptedView view{clock};
  // The process id keeps the title different between test processes that run at the same time.
  app::TF_AtualizadorBase window{view,
                                 {clock, installation.files(), {"F:\\RADOvidadevoze.exe", "F:\\", "F:"}},
                                 "Atualizador de Sistemas (botões " + std::to_string(::getpid()) + ")"};
  // This is a reference to the window's own state, so what a test sets here is what the click
  // handlers read, and what they change is visible here.
  window::WindowState& state = window.state();
};

TEST_F(WindowButtons, StopAsksNothingAndDisablesItself) {
  // The button is enabled first so that finding it disabled afterwards can be put down to the
  // click.
  state.controls.BtnCancelar.enabled = true;
  window.BtnCancelarClick();
  EXPECT_EQ(state.fields.vCancelar, 1);
  EXPECT_FALSE(state.controls.BtnCancelar.enabled);
  EXPECT_TRUE(view.boxes.empty());
}

TEST_F(WindowButtons, CloseAsksFirst) {
  // The answer has to be queued before the click, because the box is shown and answered inside the
  // handler.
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
  // With both flags set, a Yes does not end the program at once. The handler asks the run to
  // cancel through vCancelar and leaves endWhenRunStops set, so the end is put off until the run
  // has stopped.
  state.runInProgress = true;
  state.closingPhaseStarted = true;
  view.answerNext(Answer::Yes);
  window.BtnFecharClick();
  EXPECT_EQ(view.endRequests, 0);
  EXPECT_TRUE(state.endWhenRunStops);
  EXPECT_EQ(state.fields.vCancelar, 1);
}

TEST_F(WindowButtons, SaveWithoutJournalSaysSo) {
  // A file name is supplied although the dialog must not open. If the check for a journal came
  // after the dialog, a title would be recorded and the file might appear.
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
  // One entry is enough for the journal to count as present; without it the click would end in the
  // error box of the test above.
  state.TbAndamento.addInstant("processo", "Finalizada (COM SUCESSO)", "", "Sucesso");
  const auto file = installation.root() / "andamento.txt";
  view.saveFileAnswer = file.string();
  window.BtnSalvarClick();
  ASSERT_EQ(view.saveDialogTitles.size(), 1u);
  EXPECT_EQ(view.saveDialogTitles[0], "Selecione onde deseja salvar o Log da Atualização");
  ASSERT_TRUE(std::filesystem::exists(file));
  // Binary mode keeps the carriage return on each platform. getline removes just the line feed, so
  // the \r expected below shows that the line ends in CR LF.
  std::ifstream in(file, std::ios::binary);
  std::string first;
  std::getline(in, first);
  // The accented letters are single bytes, as in Latin-1, and not the two-byte sequences of UTF-8.
  EXPECT_EQ(first, "Hist\xF3rico do Andamento da Atualiza\xE7\xE3o\r");
  EXPECT_TRUE(view.boxes.empty());
}

TEST_F(WindowButtons, SaveCancelledWritesNothingAndUnwritableFileIsReported) {
  state.TbAndamento.addInstant("processo", "x", "", "Sucesso");
  // An empty optional stands for a dialog the operator cancelled.
  view.saveFileAnswer.reset();
  window.BtnSalvarClick();
  EXPECT_TRUE(view.boxes.empty());

  // The parent folder does not exist, so the file cannot be opened. The cancelled save added no
  // box, so the one counted below belongs to this attempt.
  view.saveFileAnswer = (installation.root() / "pasta-que-nao-existe" / "andamento.txt").string();
  window.BtnSalvarClick();
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de erro");
}

// Saving over a file that is there asks first, with No the default; only Yes replaces it.
TEST_F(WindowButtons, AnExistingFileIsReplacedOnlyWhenTheOperatorSaysSo) {
  state.TbAndamento.addInstant("processo", "x", "", "Sucesso");
  const auto file = installation.root() / "andamento.txt";
  // The temporary stream is destroyed at the end of this statement, so the text is on disk before
  // the click looks at the file.
  std::ofstream(file) << "anterior";
  view.saveFileAnswer = file.string();

  view.answerNext(Answer::No);
  // The return value tells whether the journal was saved: false after No, true after Yes.
  EXPECT_FALSE(window.BtnSalvarClick());
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de Confirmação");
  EXPECT_EQ(view.boxes[0].text, "O arquivo " + file.string() + " já existe. Deseja substituí-lo?");
  EXPECT_EQ(view.boxes[0].buttons, window::MessageButtons::YesNo);
  EXPECT_TRUE(view.boxes[0].noIsDefault);
  std::ifstream kept(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "anterior");

  view.answerNext(Answer::Yes);
  EXPECT_TRUE(window.BtnSalvarClick());
  std::ifstream replaced(file, std::ios::binary);
  std::string first;
  std::getline(replaced, first);
  EXPECT_EQ(first, "Hist\xF3rico do Andamento da Atualiza\xE7\xE3o\r");
}

// The updater's own files are never written by the export, whatever name the
// dialog hands back for them: a box says why, and the file is as it was.
TEST_F(WindowButtons, TheUpdatersOwnFilesAreNeverTheExportsTarget) {
  state.TbAndamento.addInstant("processo", "x", "", "Sucesso");
  const std::string quelix = "C:\\VOZUzavevoz\\Quelix\\";
  // Each file gets the same known text, so the loop at the end can tell whether any of them was
  // touched.
  for (const char* own : {"terminal.txt", "servidor.txt", "RADOvidadevoze.ini", "BackupAtualizacao\\Quelix.7z"}) {
    installation.writeFile(quelix + own, "da instalação");
  }
  installation.addDrive('f');
  installation.writeFile("F:\\RADOvidadevoze.exe", "da instalação");
  // A hard link is a second name for the same file. Comparing paths as text would miss it; the
  // refusal has to recognise the file itself, and the box then names terminal.txt.
  const auto hardLink = installation.root() / "outro-nome.txt";
  std::filesystem::create_hard_link(installation.hostPath(quelix + "terminal.txt"), hardLink);
  // The dialog hands back paths of the host's file system, while the box names the protected file
  // by its Windows path, so each case carries both forms.
  const auto folder = installation.hostPath(quelix).string() + "/";
  const struct {
    std::string chosen;
    std::string own;  // as the box names it
  } cases[] = {
      {folder + "terminal.txt", quelix + "terminal.txt"},
      {folder + "servidor.txt", quelix + "servidor.txt"},
      {folder + "RADOvidadevoze.ini", quelix + "RADOvidadevoze.ini"},
      {folder + "7zG.exe", quelix + "7zG.exe"},  // not there yet: a journal must not pass for the archiver
      {folder + "7z.dll", quelix + "7z.dll"},
      {folder + "TERMINAL.TXT", quelix + "terminal.txt"},    // one name for Windows
      {folder + "terminal.txt. ", quelix + "terminal.txt"},  // Windows drops trailing dots and blanks
      {folder + "BackupAtualizacao/Quelix.7z", quelix + "BackupAtualizacao"},
      {installation.hostPath("F:\\RADOvidadevoze.exe").string(), "F:\\RADOvidadevoze.exe"},
      {hardLink.string(), quelix + "terminal.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Boxes pile up in the view, so they are cleared for the count below to cover this case alone.
    view.boxes.clear();
    view.saveFileAnswer = c.chosen;
    // No answer is queued because no question is expected: even for files that exist, the refusal
    // comes in place of the offer to replace them.
    EXPECT_FALSE(window.BtnSalvarClick());
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].title, "Mensagem de erro");
    EXPECT_EQ(view.boxes[0].text, "O arquivo " + c.chosen +
                                      " não pode ser usado para salvar o Log da Atualização: ele é (ou fica em) " +
                                      c.own + ", do próprio Atualizador. Escolha outro nome ou outra pasta.");
  }
  for (const char* own : {"terminal.txt", "servidor.txt", "RADOvidadevoze.ini", "BackupAtualizacao\\Quelix.7z"}) {
    EXPECT_EQ(installation.readFile(quelix + own), "da instalação") << own;
  }
  EXPECT_EQ(installation.readFile("F:\\RADOvidadevoze.exe"), "da instalação");
  // These two were never created, so they are checked for absence instead of for unchanged
  // content.
  EXPECT_FALSE(installation.files().fileExists(quelix + "7zG.exe"));
  EXPECT_FALSE(installation.files().fileExists(quelix + "7z.dll"));
}

}  // namespace
