// The scripts archive of an update run against the test HTTP server and the
// distribution's 7-Zip: download, retry, background reuse, extraction, clean-up.
#include "update/scripts_archive_phase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "database_update_fixture.h"
#include "support/damaged_archives.h"
#include "support/http/http_fault.h"
#include "update/phase_contexts.h"

namespace {

using release::StepResult;
using testhttp::Fault;
using updatetest::kDownloadFolder;
using updatetest::kScriptsUrlPath;

// The download goes here, inside the folder the scripts are extracted to. The tests expect it to
// be gone after an extraction, whether that worked or failed.
constexpr const char* kArchive = "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z";

// Adds to the database update fixture one call that runs the phase as a whole, so each test sets
// up server, disk and fields, calls it once per case, and then reads rows, errors and controls.
class ScriptsArchive : public updatetest::DatabaseUpdateFixture {
 public:
  // Runs both halves of the phase in their order. A stop in the first half is returned at once and
  // the second is never entered; otherwise the result is that of the second half.
  StepResult runPhase() {
    // The archiver gets a callback that processes window messages. It and the trust are declared
    // ahead of the phase, so they outlive it.
    update::Archiver archiver(state().files, state().settings, [this] { state().processMessages(); });
    // With an unverified trust the archives served here need neither a manifest nor a signature.
    const auto trust = release::ReleaseTrust::unverified();
    update::ScriptsArchivePhase phase(update::scriptsArchiveContext(state()), archiver, trust);
    // Before the suite is closed, then once it is.
    if (phase.fetchAndExtract() == StepResult::Stop) return StepResult::Stop;
    return phase.beforeDatabaseUpdate();
  }
};

// The plain path from start to end: one request, two rows, scripts in place, archive gone. The
// fields and the bar are checked too, since the database update that follows starts from them.
TEST_F(ScriptsArchive, DownloadsReplacesAStaleArchiveExtractsAndDeletesIt) {
  // Not a 7z archive at all: had the phase kept it instead of downloading, the extraction would
  // fail.
  installation.writeFile(kArchive, "an archive of an earlier run");
  serveScriptsArchive({{"000405.txt", "SELECT 405;"}, {"TriggersProcedures.sql", "SELECT 1;"}});
  // A value other than 0, so that the reset checked at the end can be seen to have happened.
  controls().BarraAtual.position = 3;

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_EQ(server.requestsFor(kScriptsUrlPath).size(), 1u);
  EXPECT_TRUE(fields().BaixouScripts);
  EXPECT_EQ(installation.readFile(std::string(kDownloadFolder) + "000405.txt"), "SELECT 405;");
  EXPECT_TRUE(exists(std::string(kDownloadFolder) + "TriggersProcedures.sql"));
  EXPECT_FALSE(exists(kArchive));

  ASSERT_EQ(rows().size(), 2u);
  EXPECT_EQ(rows()[0].Tipo, "download");
  EXPECT_EQ(rows()[0].AcaoExecutada, "Baixando scripts de atualização");
  EXPECT_EQ(rows()[0].LocalSalvamento, kArchive);
  EXPECT_EQ(rows()[0].Situacao, "Sucesso");
  EXPECT_EQ(rows()[1].Tipo, "rar");
  EXPECT_EQ(rows()[1].AcaoExecutada, "Descompactando Scripts de Atualização e TriggersProcedures");
  EXPECT_EQ(rows()[1].LocalSalvamento, "(UnZip) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\");
  EXPECT_EQ(rows()[1].Situacao, "Sucesso");
  // The extraction row carries one time as both its start and its end.
  EXPECT_EQ(rows()[1].HoraInicio, rows()[1].HoraTermino);

  EXPECT_EQ(controls().LbGeral.caption, "Scripts extraídos com sucesso");
  // Ready for the database update.
  EXPECT_EQ(controls().BarraAtual.position, 0);
  EXPECT_TRUE(fields().vPathBuscar.empty());
  // No row may stay open, or a later step could close or change the wrong one.
  EXPECT_FALSE(state().TbAndamento.openRowIndex().has_value());
  EXPECT_TRUE(view.boxes.empty());
}

TEST_F(ScriptsArchive, SecondAttemptFollowsAFailedFirst) {
  serveScriptsArchive({{"000405.txt", "SELECT 405;"}});
  // The fault covers the first request only, so the second reaches the archive.
  server.addFault(kScriptsUrlPath, Fault::status(404).onlyFor(1));

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_EQ(server.requestsFor(kScriptsUrlPath).size(), 2u);
  ASSERT_FALSE(rows().empty());
  // Both attempts share one row, which takes the outcome of the last: the failed first attempt
  // leaves no failure row behind.
  EXPECT_EQ(rows()[0].Situacao, "Sucesso");
  EXPECT_TRUE(exists(std::string(kDownloadFolder) + "000405.txt"));
}

TEST_F(ScriptsArchive, TwoFailedAttemptsStopTheRun) {
  // With no limit on the fault, both attempts meet it, and exactly two requests show there is no
  // third.
  server.addFault(kScriptsUrlPath, Fault::status(404));

  EXPECT_EQ(runPhase(), StepResult::Stop);

  EXPECT_EQ(server.requestsFor(kScriptsUrlPath).size(), 2u);
  EXPECT_FALSE(fields().BaixouScripts);
  EXPECT_EQ(controls().LbGeral.caption, "Falha ao baixar os scripts");
  // Just the download row: with no archive the extraction is not begun.
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].Tipo, "download");
  EXPECT_EQ(rows()[0].Situacao, "Falha");
  EXPECT_FALSE(rows()[0].HoraTermino.empty());
  // The suite is closed at this point: the error list says why the run ends.
  EXPECT_EQ(errorLines().back(), "Falha ao baixar os scripts: " + server.baseUrl() + "/AtualizacaoSistema/Scripts.7z");
  // No box of its own (a 404 shows none either); the buttons are back.
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_TRUE(controls().PnGridAndamento.enabled);
  EXPECT_FALSE(controls().BtnCancelar.enabled);
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_TRUE(controls().BtnFechar.enabled);
  EXPECT_TRUE(controls().BtnSalvar.enabled);
}

// The archive lies on disk before the run and nothing is served, so a download could not succeed.
// It is taken only because the background mode and the mark of a finished download are both set;
// the tests after this one leave out the mark.
TEST_F(ScriptsArchive, BackgroundRunTakesThePreDownloadedArchive) {
  const auto archive = installation.hostPath(kArchive);
  testsupport::make7zOfTexts(archive, {{"000405.txt", "SELECT 'pre-downloaded';"}});
  fields().SegundoPlano = true;
  fields().BaixouScripts = true;

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(installation.readFile(std::string(kDownloadFolder) + "000405.txt"), "SELECT 'pre-downloaded';");
  // The download row is there although nothing was requested, so the rows read the same as after a
  // real download.
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_EQ(rows()[0].Situacao, "Sucesso");
  EXPECT_FALSE(exists(kArchive));
}

TEST_F(ScriptsArchive, BackgroundRunWithoutTheArchiveDownloadsIt) {
  serveScriptsArchive({{"000405.txt", "SELECT 405;"}});
  fields().SegundoPlano = true;

  EXPECT_EQ(runPhase(), StepResult::GoOn);
  EXPECT_EQ(server.requestsFor(kScriptsUrlPath).size(), 1u);
  EXPECT_TRUE(exists(std::string(kDownloadFolder) + "000405.txt"));
}

// A leftover of another process is no pre-downloaded archive, background mode or not.
TEST_F(ScriptsArchive, LeftoverArchiveWithoutTheMarkIsDownloadedAgain) {
  // A sound archive whose script text differs from the served one, so the extracted file tells
  // which of the two was used.
  testsupport::make7zOfTexts(installation.hostPath(kArchive), {{"000405.txt", "SELECT 'leftover';"}});
  serveScriptsArchive({{"000405.txt", "SELECT 'released';"}});
  fields().SegundoPlano = true;

  EXPECT_EQ(runPhase(), StepResult::GoOn);

  EXPECT_EQ(server.requestsFor(kScriptsUrlPath).size(), 1u);
  EXPECT_TRUE(fields().BaixouScripts);
  EXPECT_EQ(installation.readFile(std::string(kDownloadFolder) + "000405.txt"), "SELECT 'released';");
}

TEST_F(ScriptsArchive, StopRequestedBeforeTheDownloadIsTheCancelStop) {
  serveScriptsArchive({{"000405.txt", "SELECT 405;"}});
  // Set before the phase begins, so the cancel must be noticed ahead of the first request and the
  // first row.
  fields().vCancelar = 1;

  EXPECT_EQ(runPhase(), StepResult::Stop);

  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(rows().empty());
  // A cancel shows its own box, unlike a failed download, which ends the run with none.
  EXPECT_EQ(view.boxTexts(), std::vector<std::string>{"CANCELADO pelo Usuário !"});
  EXPECT_EQ(errorLines().back(), "Atualização interrompida pelo usuário antes de instalar todos os pacotes !");
  EXPECT_EQ(controls().LbGeral.caption, "Cancelado pelo Usuário");
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_FALSE(controls().BtnCancelar.enabled);
}

// A scripts archive that 7-Zip cannot extract whole stops the run as a missing
// one does: no script of it is left to run, half written or whole.
struct DamagedScripts {
  const char* what;
  std::function<void(ScriptsArchive&, const std::filesystem::path& served)> damage;
  const char* archiverSays;  // a part of 7-Zip's message the error entry must carry
};

TEST_F(ScriptsArchive, ArchiveThatCannotBeExtractedWholeStopsTheRunWithoutAScript) {
  // The expected words show how far each archive gets. The first two cannot be opened, a 7z file
  // keeping its header at the end, which truncation cuts off. The third opens and fails on its
  // data. The fourth is refused by the name of one entry.
  const DamagedScripts cases[] = {
      {"random bytes", [](ScriptsArchive&, const auto& served) { testsupport::writeRandomBytes(served, 3000); },
       "Cannot open the file as"},
      {"truncated", [](ScriptsArchive&, const auto& served) { testsupport::truncateFile(served, 5000); },
       "Cannot open the file as"},
      {"data error behind intact headers",
       [](ScriptsArchive&, const auto& served) { testsupport::damagePackedData(served); }, "ERROR"},
      {"an entry outside the folder",
       [](ScriptsArchive&, const auto& served) {
         // The first entry is harmless by itself, yet it must not be extracted either: one bad
         // entry turns down the whole archive.
         testsupport::writeTar(served, {{"000405.txt", testsupport::TarEntry::Kind::File, "SELECT 405;", ""},
                                        {"../000406.txt", testsupport::TarEntry::Kind::File, "SELECT 406;", ""}});
       },
       "Entrada recusada: ../000406.txt (componente ..)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One fixture serves all the cases. Rows and errors are cleared so that the counts below start
    // at zero, and the download mark is dropped so that each case downloads its own archive.
    state().TbAndamento.clear();
    state().mErros.clear();
    fields().BaixouScripts = false;
    // Text that does not compress keeps the archive well over 5000 bytes; otherwise cutting it to
    // that length would leave it whole.
    serveScriptsArchive({{"000405.txt", testsupport::incompressibleText(200000)},
                         {"000406.txt", testsupport::incompressibleText(200000)}});
    // Done after the archive is built and before the run, so the download itself succeeds and the
    // fault shows only at extraction.
    c.damage(*this, installation.root() / "served-Scripts.7z");
    writeScript(404, "SELECT 'already here';");  // an earlier script stays as it was

    EXPECT_EQ(runPhase(), StepResult::Stop);

    EXPECT_FALSE(exists(std::string(kDownloadFolder) + "000405.txt"));
    EXPECT_FALSE(exists(std::string(kDownloadFolder) + "000406.txt"));
    // Where ../000406.txt would land if its path were followed from the download folder.
    EXPECT_FALSE(exists("C:\\VOZUzavevoz\\Quelix\\000406.txt"));
    EXPECT_EQ(installation.readFile(std::string(kDownloadFolder) + "000404.txt"), "SELECT 'already here';");
    // The staging folder goes as well, so a later run does not find half-extracted scripts in it.
    EXPECT_FALSE(std::filesystem::exists(installation.hostPath(std::string(kDownloadFolder) + "Scripts.extraindo")));
    EXPECT_FALSE(exists(kArchive));
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[1].Tipo, "rar");
    EXPECT_EQ(rows()[1].LocalSalvamento, "(UnZip) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\");
    EXPECT_EQ(rows()[1].Situacao, "Falha");
    ASSERT_EQ(errorLines().size(), 2u);
    const std::string entry = errorLines()[1];
    // A search with rfind from position 0 that returns 0 means the entry starts with these words.
    EXPECT_EQ(entry.rfind(std::string("Não foi possível EXTRAIR o arquivo: ") + kArchive + " - ", 0), 0u) << entry;
    EXPECT_NE(entry.find(c.archiverSays), std::string::npos) << entry;
    EXPECT_EQ(entry.find(installation.root().string()), std::string::npos) << "host paths stay out: " << entry;
    EXPECT_EQ(controls().LbGeral.caption, "Falha ao descompactar os scripts");
    EXPECT_TRUE(controls().BtnAtualizar.enabled);
    EXPECT_FALSE(controls().BtnCancelar.enabled);
  }
}

// Whatever a cut-off run left where the scripts are extracted goes before the
// extraction, never followed, and none of it moves in with the new scripts.
TEST_F(ScriptsArchive, LeftoversOfACutOffRunAtTheStagingPlaceAreRemovedFirst) {
  namespace fs = std::filesystem;
  // Extraction goes to this place first and the scripts move to the download folder afterwards,
  // which is why an old script lying here could travel along with the new ones.
  const std::string staging = std::string(kDownloadFolder) + "Scripts.extraindo";
  const fs::path outside = installation.root() / "fora";
  struct Leftover {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // The first two cases write through the installation by its Windows path; the links need the
  // host path they are handed.
  const Leftover leftovers[] = {
      {"a folder with an old script",
       [&](const fs::path&) { installation.writeFile(staging + "\\000499.txt", "SELECT 'velho';"); }},
      {"a file", [&](const fs::path&) { installation.writeFile(staging, "sobra"); }},
      {"a link to a folder elsewhere",
       [&](const fs::path& place) {
         fs::create_directories(outside);
         std::ofstream(outside / "000498.txt") << "SELECT 'de fora';";
         fs::create_directory_symlink(outside, place);
       }},
      {"a dangling link", [&](const fs::path& place) { fs::create_symlink(installation.root() / "nada", place); }},
  };
  for (const Leftover& leftover : leftovers) {
    SCOPED_TRACE(leftover.what);
    state().TbAndamento.clear();
    state().mErros.clear();
    fields().BaixouScripts = false;
    // The leftover is planted before the run; the staging place is free again by then, because the
    // previous case checked that it had been removed.
    leftover.make(installation.hostPath(staging));
    serveScriptsArchive({{"000405.txt", "SELECT 405;"}});

    EXPECT_EQ(runPhase(), StepResult::GoOn);

    EXPECT_EQ(installation.readFile(std::string(kDownloadFolder) + "000405.txt"), "SELECT 405;");
    EXPECT_FALSE(exists(std::string(kDownloadFolder) + "000499.txt"));
    EXPECT_FALSE(exists(std::string(kDownloadFolder) + "000498.txt"));
    // The status is read without following links: a dangling link left behind would look absent to
    // a plain existence check.
    EXPECT_FALSE(fs::exists(fs::symlink_status(installation.hostPath(staging))));
    EXPECT_TRUE(errorLines().empty()) << state().mErros.text();
    // The outside folder is made by the third case and stays for the fourth, so the check has
    // nothing to look at in the first two.
    if (fs::exists(outside)) {
      EXPECT_EQ(installation.readFile(std::string(kDownloadFolder) + "000405.txt"), "SELECT 405;");
      EXPECT_TRUE(fs::exists(outside / "000498.txt")) << "a link is removed, never followed";
    }
  }
}

TEST_F(ScriptsArchive, ArchiverThatCannotStartStopsTheRun) {
  serveScriptsArchive({{"000405.txt", "SELECT 405;"}});
  // Names a program that does not exist, so the failure comes from starting the archiver and not
  // from the archive, which is sound.
  state().settings.archiverProgram = (installation.root() / "no-such-7zz").string();

  EXPECT_EQ(runPhase(), StepResult::Stop);

  ASSERT_EQ(rows().size(), 2u);
  // An archiver that never started is marked "atencao" and shows the system's message as its
  // place, while a failed extraction keeps the type "rar" and the folder.
  EXPECT_EQ(rows()[1].Tipo, "atencao");
  EXPECT_EQ(rows()[1].AcaoExecutada, "Descompactando Scripts de Atualização e TriggersProcedures");
  EXPECT_EQ(rows()[1].LocalSalvamento, "Erro: No such file or directory");
  EXPECT_EQ(rows()[1].Situacao, "Falha");
  ASSERT_EQ(errorLines().size(), 2u);
  EXPECT_EQ(errorLines()[1],
            std::string("Não foi possível EXTRAIR o arquivo: ") + kArchive + " - 7-Zip: No such file or directory");
  EXPECT_FALSE(exists(std::string(kDownloadFolder) + "000405.txt"));
  EXPECT_FALSE(exists(kArchive));
}

struct NotApplying {
  const char* what;
  // A plain function pointer is enough, since the cases capture nothing and reach the fixture
  // through the argument.
  void (*arrange)(ScriptsArchive&);
};

// Each case switches off one condition of the download. The run must go on without a request or a
// row, yet the bar and the search path still have to be reset for the steps that follow.
TEST_F(ScriptsArchive, DoesNothingButTheResetWhenItDoesNotApply) {
  const NotApplying cases[] = {
      {"removable-drive mode", [](ScriptsArchive& t) { t.selectDriveMode(); }},
      {"\"Atualizar Banco\" not ticked", [](ScriptsArchive& t) { t.controls().CbRodaScripts.checked = false; }},
      {"installed above released", [](ScriptsArchive& t) { t.setReleased(404); }},
  };
  // Served all the same, so that a missing request is the phase's decision.
  serveScriptsArchive({{"000405.txt", "SELECT 405;"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Back to a state in which the phase would download, because the case before changed one of
    // these settings on the same fixture.
    controls().RbBuscaServidorZoz.checked = true;
    controls().RbBuscaUnidadeLocal.checked = false;
    controls().CbRodaScripts.checked = true;
    setReleased(407);
    c.arrange(*this);
    controls().BarraAtual.position = 5;
    fields().vPathBuscar = "F:\\Atualizador\\";

    EXPECT_EQ(runPhase(), StepResult::GoOn);

    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(controls().BarraAtual.position, 0);
    EXPECT_TRUE(fields().vPathBuscar.empty());
  }
}

TEST_F(ScriptsArchive, EqualVersionsStillDownload) {
  serveScriptsArchive({{"000405.txt", "SELECT 405;"}});
  // The same version as the installed one. Only a release below it, such as the 404 of the test
  // above, skips the download.
  setReleased(405);
  EXPECT_EQ(runPhase(), StepResult::GoOn);
  EXPECT_EQ(server.requestsFor(kScriptsUrlPath).size(), 1u);
}

}  // namespace
