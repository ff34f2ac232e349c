// The transfer side of the package install from the release server: error
// statuses, connections the server cuts, bodies without their length, the
// watchdog's passes, the operator's stop, and the watchdog left behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "package_install_fixture.h"
#include "release/download_file.h"
#include "release/transfer_bound.h"
#include "support/free_port.h"

namespace {

using testhttp::Fault;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using updatetest::kDownloads;
using updatetest::kQuelix;
using updatetest::PackageInstallSetup;
using window::Answer;

using PackageTransfer = updatetest::PackageInstallFixture;

// Bytes that 7-Zip cannot shrink, so an archive's size is the content's size.
std::string incompressible(std::size_t size) {
  std::mt19937 generator(20261215);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xff);
  return bytes;
}

std::string retryQuestion(const std::string& start, const std::string& url) {
  return start + "Foram realizadas (3) tentativas de download.\n\nArquivo: " + url +
         "\n\nDeseja tentar baixa-lo novamente ?";
}

TEST_F(PackageTransfer, ErrorStatusEndsThePackageWithoutRetryAndLeavesItsDownloadRowOpen) {
  const auto quelix = publish("Quelix.7z", {{"Quelix.exe", "nova"}});
  server.addFault(packagePath("Quelix.7z"), Fault::status(404));
  const auto novo = publish("Novo.7z", {{"Novo.exe", "nova"}});
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", quelix);
  addPackage("Novo.7z", kQuelix + "Novo.exe", "Exe", novo);

  runPhase();

  const auto journal = rows();
  ASSERT_EQ(journal.size(), 6u);
  EXPECT_EQ(journal[0], "download | Baixando (" + quelix + ") | " + kDownloads + "Quelix.7z | ");
  EXPECT_EQ(state->TbAndamento.row(0).HoraTermino, "");
  EXPECT_EQ(journal[1], "download | Baixando (" + novo + ") | " + kDownloads + "Novo.7z | Sucesso");
  // Only the package that came is installed.
  EXPECT_EQ(journal[3], "processo | ** ATUALIZANDO: Novo.exe ** | ** INICIANDO ** | Sucesso");
  EXPECT_THAT(errorEntries(),
              ElementsAre("02) Não foi possível copiar o arquivo: " + quelix + " - Exceção: HTTP/1.1 404 Not Found"));
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(requests("Quelix.7z", "HEAD") + requests("Quelix.7z", "GET"), 1u);
  EXPECT_FALSE(exists(kQuelix + "Quelix.exe"));
  EXPECT_EQ(file(kQuelix + "Novo.exe"), "nova");
}

TEST_F(PackageTransfer, CutConnectionIsRetriedThreeTimesThenTheOperatorIsAsked) {
  const auto quelix = publish("Quelix.7z", {{"Quelix.exe", "nova"}});
  server.addFault(packagePath("Quelix.7z"), Fault::cutAfter(40).onlyFor(3));
  const auto novo = publish("Novo.7z", {{"Novo.exe", "nova"}});
  server.addFault(packagePath("Novo.7z"), Fault::cutAfter(40));
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", quelix);
  addPackage("Novo.7z", kQuelix + "Novo.exe", "Exe", novo);
  view.answerNext(Answer::Yes);  // Quelix.7z, after its third attempt: the fourth gets through
  view.answerNext(Answer::No);   // Novo.7z, after its third attempt: given up

  runPhase();

  const std::string start = "02) A Conexão para baixar o arquivo abaixo falhou. ";
  ASSERT_EQ(view.boxes.size(), 2u);
  EXPECT_EQ(view.boxes[0].text, retryQuestion(start, quelix));
  EXPECT_EQ(view.boxes[1].text, retryQuestion(start, novo));
  for (const auto& box : view.boxes) {
    EXPECT_EQ(box.title, "Confirmação de Download");
    EXPECT_EQ(box.icon, window::MessageIcon::Information);
    EXPECT_EQ(box.buttons, window::MessageButtons::YesNo);
  }
  EXPECT_EQ(requests("Quelix.7z", "GET"), 4u);
  EXPECT_EQ(requests("Novo.7z", "GET"), 3u);

  // A download row for each attempt; a package row for the one package installed.
  std::vector<std::string> packageRows, downloadAttempts, failedDownloads;
  for (const auto& row : state->TbAndamento.rows()) {
    if (row.Tipo == "processo") packageRows.push_back(row.AcaoExecutada);
    if (row.Tipo == "download") downloadAttempts.push_back(row.AcaoExecutada);
    if (row.Tipo == "download" && row.Situacao == "Falha") failedDownloads.push_back(row.LocalSalvamento);
  }
  std::vector<std::string> attempts(4, "Baixando (" + quelix + ")");
  attempts.insert(attempts.end(), 3, "Baixando (" + novo + ")");
  EXPECT_EQ(downloadAttempts, attempts);
  EXPECT_THAT(packageRows, ElementsAre("** ATUALIZANDO: Quelix.exe **"));
  EXPECT_EQ(failedDownloads.size(), 6u);
  EXPECT_THAT(failedDownloads, Each(std::string("Falha de Conexão (Connection Closed Gracefully)")));

  const auto entries = errorEntries();
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[0],
            "02) Não foi possível copiar o arquivo: " + quelix + " - Exceção: Connection Closed Gracefully.");
  EXPECT_EQ(entries[5], "02) Não foi possível copiar o arquivo: " + novo + " - Exceção: Connection Closed Gracefully.");
  // The retry that succeeded installs, but the run keeps its errors.
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "nova");
  EXPECT_FALSE(exists(kQuelix + "Novo.exe"));
}

TEST_F(PackageTransfer, BodyWithoutItsLengthIsNotObtainedAndShowsNoSuccess) {
  const auto quelix = publish("Quelix.7z", {{"Quelix.exe", "nova"}});
  const auto novo = publish("Novo.7z", {{"Novo.exe", "nova"}});
  server.addFault(packagePath("Novo.7z"), Fault::framing(testhttp::Framing::Chunked));
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", quelix);
  addPackage("Novo.7z", kQuelix + "Novo.exe", "Exe", novo);
  view.answerNext(Answer::No);

  runPhase();

  // Five passes in each of the three attempts.
  EXPECT_EQ(requests("Novo.7z", "GET"), 15u);
  EXPECT_EQ(requests("Novo.7z", "HEAD"), 15u);
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].text, retryQuestion("01) O Arquivo abaixo não foi baixado corretamente. ", novo));
  const std::string entry = "01) O arquivo: " + novo + " - Não pode foi baixado corretamente !";
  EXPECT_THAT(errorEntries(), ElementsAre(entry, entry, entry));
  const auto journal = rows();
  const auto lastDownload = std::find_if(journal.rbegin(), journal.rend(),
                                         [](const std::string& row) { return row.rfind("download", 0) == 0; });
  ASSERT_NE(lastDownload, journal.rend());
  EXPECT_EQ(*lastDownload, "download | Baixando (" + novo + ") | Arquivo não baixado corretamente | Falha");
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "nova");
  // Bodies without their length are never stored, not even as part files.
  EXPECT_TRUE(std::filesystem::is_empty(installation.hostPath(kDownloads)));
  // The package before it was installed; this one was not.
  EXPECT_EQ(
      std::count(journal.begin(), journal.end(), "processo | ** ATUALIZANDO: Novo.exe ** | ** INICIANDO ** | Sucesso"),
      0);
  EXPECT_EQ(state->controls.LbGeral.caption, "Quelix.7z Atualizado com sucesso");
}

TEST_F(PackageTransfer, BodyGrowsInAPartFileAndTakesTheStoredNameOnlyWhole) {
  constexpr std::size_t kSize = 64 * 1024;
  installation.writeFile(kDownloads + "Quelix.7z", "copia de outra execucao");
  const auto url = publish("Quelix.7z", {{"Quelix.exe", incompressible(kSize)}});
  server.addFault(packagePath("Quelix.7z"), Fault::cutAfter(40'000).onlyFor(1));
  server.addFault(packagePath("Quelix.7z"), Fault::drip(32 * 1024));
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", url);
  const auto part = installation.hostPath(kDownloads + "Quelix.7z.part");
  const auto stored = installation.hostPath(kDownloads + "Quelix.7z");
  bool partFollowedTheBody = false;
  bool storedAppearedDuringTransfer = false;
  bool partLeftBetweenAttempts = false;
  std::size_t attempt = 0;
  duringTransfer = [&] {
    if (requests("Quelix.7z", "GET") > attempt) {
      attempt = requests("Quelix.7z", "GET");
      // A new attempt starts from an empty part file: the cut one left nothing.
      if (attempt == 2 && std::filesystem::exists(part) && std::filesystem::file_size(part) >= 40'000) {
        partLeftBetweenAttempts = true;
      }
    }
    const auto position = state->controls.BarraAtual.position;
    if (position > 0 && std::filesystem::exists(part) &&
        std::filesystem::file_size(part) == static_cast<std::uintmax_t>(position)) {
      partFollowedTheBody = true;
    }
    // The old stored copy goes only once the body is whole; a new one never shows early.
    if (attempt == 2 && std::filesystem::exists(stored) &&
        std::filesystem::file_size(stored) != std::string("copia de outra execucao").size()) {
      storedAppearedDuringTransfer = true;
    }
  };

  runPhase();

  EXPECT_TRUE(partFollowedTheBody);
  EXPECT_FALSE(storedAppearedDuringTransfer);
  EXPECT_FALSE(partLeftBetweenAttempts);
  EXPECT_THAT(errorEntries(), ElementsAre("02) Não foi possível copiar o arquivo: " + url +
                                          " - Exceção: Connection Closed Gracefully."));
  EXPECT_EQ(file(kQuelix + "Quelix.exe").size(), kSize);
  EXPECT_TRUE(std::filesystem::is_empty(installation.hostPath(kDownloads)));
}

TEST_F(PackageTransfer, MissingDownloadFolderEndsThePackageBeforeAnyRequest) {
  installation.writeFile(kQuelix + "Quelix.exe", "antiga");
  const auto url = publish("Quelix.7z", {{"Quelix.exe", "nova"}});
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", url);
  std::filesystem::remove_all(installation.hostPath(kDownloads));

  runPhase();

  EXPECT_THAT(errorEntries(),
              ElementsAre("02) Não foi possível copiar o arquivo: " + url + " - Exceção: Cannot create file " +
                          kDownloads + "Quelix.7z.part: No such file or directory"));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "antiga");
}

struct PassCut {
  const char* what;
  bool byRestartKey;
};

TEST(PackageTransferPasses, PassCutFromThisSideIsTheNextPassOfTheSameAttempt) {
  for (const PassCut c : {PassCut{"watchdog", false}, PassCut{"Ctrl+R", true}}) {
    SCOPED_TRACE(c.what);
    PackageInstallSetup t;
    t.step = std::chrono::milliseconds(1000);
    const auto url = t.publish("Quelix.7z", {{"Quelix.exe", "nova"}});
    t.server.addFault(PackageInstallSetup::packagePath("Quelix.7z"), Fault::stall().onlyFor(1));
    t.addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", url);
    std::set<int> passes;
    std::string statusOfSecondPass;
    int pumps = 0;
    t.duringTransfer = [&] {
      if (t.state->fields.FBytesToTransfer == 0) return;
      passes.insert(t.state->fields.ContadorGet);
      if (t.state->fields.ContadorGet == 2) statusOfSecondPass = t.state->controls.LbGeral.caption;
      if (c.byRestartKey && t.state->fields.ContadorGet == 1 && ++pumps == 5) t.watch.restartKey(true, false, false);
    };

    t.runPhase();

    EXPECT_EQ(passes, (std::set<int>{1, 2}));
    EXPECT_EQ(statusOfSecondPass, "(Reiniciando) Baixando Quelix.7z do servidor...");
    EXPECT_EQ(t.requests("Quelix.7z", "GET"), 2u);
    EXPECT_THAT(t.errorEntries(), IsEmpty());
    EXPECT_TRUE(t.view.boxes.empty());
    const auto journal = t.rows();
    ASSERT_EQ(journal.size(), 5u);  // one attempt, no failed download row
    EXPECT_EQ(journal[0], "download | Baixando (" + url + ") | " + kDownloads + "Quelix.7z | Sucesso");
    EXPECT_EQ(t.file(kQuelix + "Quelix.exe"), "nova");
    if (!c.byRestartKey) EXPECT_GT(t.clock.elapsed(), std::chrono::seconds(45));
  }
}

// How a package's transfer ends when the server answers late or not at all.
struct TransferOutcome {
  const char* what;
  std::optional<Fault> fault;  // on the package's path
  bool refused;                // the package's URL names a port nothing listens on
  std::size_t heads;
  std::size_t gets;
  std::vector<std::string> entries;  // "01)", "02) ..."
  bool asked;                        // the retry question came (and was answered No)
  bool installed;
};

TEST(PackageTransferOutcomes, SilentAndUnreachableServers) {
  const std::string notObtained = "01)";
  const TransferOutcome cases[] = {
      // Passes 1 to 4 cut by the watchdog, pass 5 ended by the silence limit: three attempts, then the question.
      {"no answer at all", Fault::noResponse(), false, 15, 0, {notObtained, notObtained, notObtained}, true, false},
      {"headers, then silence on each pass",
       Fault::stall(),
       false,
       15,
       15,
       {notObtained, notObtained, notObtained},
       true,
       false},
      // The first attempt's fifth pass ends by the silence limit; the second attempt gets the file.
      {"silence on pass 5", Fault::stall().onlyFor(5), false, 6, 6, {notObtained}, false, true},
      {"refused connection on a port with 404 in it",
       std::nullopt,
       true,
       0,
       0,
       {"02) Não foi possível copiar o arquivo: "},
       false,
       false},
  };
  for (const TransferOutcome& c : cases) {
    SCOPED_TRACE(c.what);
    PackageInstallSetup t;
    t.step = std::chrono::milliseconds(1000);
    std::string url = t.publish("Quelix.7z", {{"Quelix.exe", "nova"}});
    if (c.fault) t.server.addFault(PackageInstallSetup::packagePath("Quelix.7z"), *c.fault);
    if (c.refused) {
      url = "http://127.0.0.1:" + std::to_string(testsupport::unusedLoopbackPortContaining("404")) +
            PackageInstallSetup::packagePath("Quelix.7z");
    }
    t.addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", url);
    std::set<int> passes;
    t.duringTransfer = [&] { passes.insert(t.state->fields.ContadorGet); };
    if (c.asked) t.view.answerNext(Answer::No);

    t.runPhase();

    EXPECT_EQ(t.requests("Quelix.7z", "HEAD"), c.heads);
    EXPECT_EQ(t.requests("Quelix.7z", "GET"), c.gets);
    const auto entries = t.errorEntries();
    ASSERT_EQ(entries.size(), c.entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].rfind(c.entries[i], 0), 0u) << entries[i];
    }
    if (c.asked) {
      ASSERT_EQ(t.view.boxes.size(), 1u);
      EXPECT_EQ(t.view.boxes[0].text, retryQuestion("01) O Arquivo abaixo não foi baixado corretamente. ", url));
    } else {
      EXPECT_TRUE(t.view.boxes.empty());
    }
    if (c.fault) EXPECT_EQ(passes, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(t.exists(kQuelix + "Quelix.exe"), c.installed);
    if (c.refused) {
      EXPECT_NE(entries[0].find(" - Exceção: "), std::string::npos);
      // No retry: the download row stays open, as for any error that is not a cut connection.
      EXPECT_EQ(t.rows().back(), "download | Baixando (" + url + ") | " + kDownloads + "Quelix.7z | ");
    }
    // A pass that failed leaves nothing in the download folder.
    EXPECT_TRUE(std::filesystem::is_empty(t.installation.hostPath(kDownloads)));
  }
}

// A body the transfer's bound stops: one that never ends, and one announced
// longer than the download folder's disk can take.
struct BoundPassed {
  const char* what;
  std::vector<Fault> faults;  // on the bounded package's path
  int limitMegabytes;         // LimiteDownloadMegabytes
  bool bytesBeforeTheStop;    // some of the body may reach the part file
  bool byFreeSpace;           // the free space, not the download limit, stopped it
};

TEST(PackageTransferBound, BodyPastTheBoundEndsThePackageWithItsEntryAndLeavesNoPartFile) {
  const std::string limitText =
      "Download interrompido: o arquivo excede o limite de 1 MB das configurações do atualizador "
      "(LimiteDownloadMegabytes)";
  const std::string freeSpaceText = "Download interrompido: o arquivo excede o espaço livre em disco (";
  constexpr std::uintmax_t kOneMegabyte = 1024 * 1024;
  const BoundPassed cases[] = {
      {"endless body ended by closing",
       {Fault::framing(testhttp::Framing::CloseDelimited), Fault::endless()},
       1,
       true,
       false},
      {"endless chunked body", {Fault::framing(testhttp::Framing::Chunked), Fault::endless()}, 1, true, false},
      // Announced within the free space, but not once the margin is kept free (set below).
      {"length over the free space less the margin", {}, std::numeric_limits<int>::max(), false, true},
  };
  for (const BoundPassed& c : cases) {
    SCOPED_TRACE(c.what);
    PackageInstallSetup t;
    t.state->settings.transferLimitMegabytes = c.limitMegabytes;
    const auto quelix = t.publish("Quelix.7z", {{"Quelix.exe", "nova"}});
    const auto novo = t.publish("Novo.7z", {{"Novo.exe", incompressible(200'000)}});
    const auto novoPath = PackageInstallSetup::packagePath("Novo.7z");
    for (const Fault& fault : c.faults) t.server.addFault(novoPath, fault);
    if (c.byFreeSpace) {
      const auto available = std::filesystem::space(t.installation.hostPath(kDownloads)).available;
      t.server.addFault(novoPath,
                        Fault::announceLength(static_cast<std::int64_t>(available) - release::kFreeSpaceMargin / 2));
    }
    t.addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", quelix);
    t.addPackage("Novo.7z", kQuelix + "Novo.exe", "Exe", novo);
    const auto part = t.installation.hostPath(kDownloads + "Novo.7z.part");
    std::uintmax_t largestPart = 0;
    t.duringTransfer = [&] {
      std::error_code absent;
      const auto size = std::filesystem::file_size(part, absent);
      if (!absent) largestPart = std::max(largestPart, size);
    };

    t.runPhase();

    // Never a byte past the bound; refused on its headers, not a byte at all.
    EXPECT_LE(largestPart, c.bytesBeforeTheStop ? kOneMegabyte : 0u);
    const auto entries = t.errorEntries();
    ASSERT_EQ(entries.size(), 1u);
    const std::string start = "01) O arquivo: " + novo + " - ";
    if (c.byFreeSpace) {
      EXPECT_EQ(entries[0].rfind(start + freeSpaceText, 0), 0u) << entries[0];
      EXPECT_TRUE(entries[0].ends_with(" MB disponíveis)")) << entries[0];
    } else {
      EXPECT_EQ(entries[0], start + limitText);
    }
    // Given up at once: the same server would send the same body again.
    EXPECT_EQ(t.requests("Novo.7z", "GET"), 1u);
    EXPECT_TRUE(t.view.boxes.empty());
    EXPECT_EQ(t.rows().at(2), "download | Baixando (" + novo +
                                  ") | Download interrompido: arquivo maior que o "
                                  "permitido | Falha");
    EXPECT_FALSE(t.exists(kQuelix + "Novo.exe"));
    // The package before it was installed as usual.
    EXPECT_EQ(t.file(kQuelix + "Quelix.exe"), "nova");
    EXPECT_TRUE(std::filesystem::is_empty(t.installation.hostPath(kDownloads)));
  }
}

TEST_F(PackageTransfer, FifthPassIsNeverCutAndPassesFourAndFiveWaitLonger) {
  step = std::chrono::milliseconds(1000);
  constexpr std::size_t kSize = 64 * 1024;
  const auto url = publish("Quelix.7z", {{"Quelix.exe", incompressible(kSize)}});
  server.addFault(packagePath("Quelix.7z"), Fault::stall().onlyFor(4));
  server.addFault(packagePath("Quelix.7z"), Fault::drip(16 * 1024));
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", url);
  std::map<int, int> limitOfPass;
  bool fifthPassOverdueBelowEightyPercent = false;
  duringTransfer = [&] {
    const auto& f = state->fields;
    if (f.FBytesToTransfer == 0) return;
    limitOfPass[f.ContadorGet] = f.LimiteTempoDownload;
    if (f.ContadorGet == 5 && f.InicioDownload > f.LimiteTempoDownload &&
        state->controls.BarraAtual.position < f.FBytesToTransfer * 80 / 100) {
      fifthPassOverdueBelowEightyPercent = true;
    }
  };

  runPhase();

  EXPECT_EQ(limitOfPass, (std::map<int, int>{{1, 45}, {2, 45}, {3, 45}, {4, 60}, {5, 60}}));
  EXPECT_TRUE(fifthPassOverdueBelowEightyPercent);
  EXPECT_EQ(requests("Quelix.7z", "GET"), 5u);
  EXPECT_THAT(errorEntries(), IsEmpty());
  EXPECT_EQ(file(kQuelix + "Quelix.exe").size(), kSize);
  EXPECT_EQ(state->controls.LbGeral.caption, "Quelix.7z Atualizado com sucesso");
}

TEST_F(PackageTransfer, StopDuringATransferIsReportedAsTheStopAndNamesWhatItLeftUninstalled) {
  installation.writeFile(kQuelix + "Quelix.exe", "antiga");
  const auto quelix = publish("Quelix.7z", {{"Quelix.exe", incompressible(64 * 1024)}});
  // Two attempts cut by the server: the stop comes in the third, which would ask on failing.
  server.addFault(packagePath("Quelix.7z"), Fault::cutAfter(40).onlyFor(2));
  server.addFault(packagePath("Quelix.7z"), Fault::drip(8 * 1024));
  const auto novo = publish("Novo.7z", {{"Novo.exe", "nova"}});
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", quelix);
  addPackage("Novo.7z", kQuelix + "Novo.exe", "Exe", novo);
  duringTransfer = [&] {
    if (state->fields.vCancelar == 0 && requests("Quelix.7z", "GET") == 3 && state->controls.BarraAtual.position > 0) {
      view.answerNext(Answer::Yes);
      watch.BtnPararClick();
    }
  };

  runPhase();

  EXPECT_EQ(view.boxTexts(), (std::vector<std::string>{"Deseja realmente encerrar a atualização do sistema ?",
                                                       "DOWNLOAD CANCELADO pelo Usuário !"}));
  // The server's cuts keep their texts; the operator's is the operator's.
  const std::string cutRow =
      "download | Baixando (" + quelix + ") | Falha de Conexão (Connection Closed Gracefully) | Falha";
  const std::string stoppedRow = "download | Baixando (" + quelix + ") | Cancelado pelo Usuário | Falha";
  EXPECT_THAT(rows(), ElementsAre(cutRow, cutRow, stoppedRow));
  const std::string entry =
      "02) Não foi possível copiar o arquivo: " + quelix + " - Exceção: Connection Closed Gracefully.";
  EXPECT_THAT(errorEntries(),
              ElementsAre(entry, entry, "Atualização interrompida pelo usuário antes de instalar todos os pacotes !",
                          "Pacote não instalado por causa da interrupção: Quelix.7z",
                          "Pacote não instalado por causa da interrupção: Novo.7z"));
  EXPECT_FALSE(exists(kDownloads + "Quelix.7z.part")) << "no part file left by the cut transfer";
  EXPECT_EQ(requests("Quelix.7z", "GET"), 3u);
  EXPECT_TRUE(server.requestsFor(packagePath("Novo.7z")).empty());
  EXPECT_EQ(file(kQuelix + "Quelix.exe"), "antiga");
}

// The operator's stop lands as a package's third attempt ends with an archive
// that is not the released one (it failed in another way than by the stop):
// nothing is asked, and nothing fetched again.
TEST_F(PackageTransfer, AfterTheStopAPackageThatFailedIsNeitherAskedAboutNorFetchedAgain) {
  const auto quelix = publish("Quelix.7z", {{"Quelix.exe", "nova"}});
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", quelix).Sha256 = std::string(64, 'a');
  addPackage("Novo.7z", kQuelix + "Novo.exe", "Exe", publish("Novo.7z", {{"Novo.exe", "nova"}}));
  state->IdHTTP1.setWorkEvents({[this](std::int64_t announced) { watch.IdHTTP1WorkBegin(announced); },
                                [this](std::int64_t count) { watch.IdHTTP1Work(count); },
                                [this] {
                                  watch.IdHTTP1WorkEnd();
                                  // The whole body is in: the stop cuts nothing any more.
                                  if (requests("Quelix.7z", "GET") == 3) state->fields.vCancelar = 1;
                                }});

  runPhase();

  EXPECT_TRUE(view.boxes.empty()) << view.boxTexts().front();
  EXPECT_EQ(requests("Quelix.7z", "GET"), 3u);
  EXPECT_TRUE(server.requestsFor(packagePath("Novo.7z")).empty());
  EXPECT_FALSE(exists(kQuelix + "Quelix.exe"));
}

TEST_F(PackageTransfer, WatchdogOfAPackageThatFailedDoesNotCutALaterDownload) {
  step = std::chrono::milliseconds(1000);
  const auto quelix = publish("Quelix.7z", {{"Quelix.exe", "nova"}});
  server.addFault(packagePath("Quelix.7z"), Fault::status(404));
  addPackage("Quelix.7z", kQuelix + "Quelix.exe", "Exe", quelix);
  runPhase();
  ASSERT_EQ(errorEntries().size(), 1u);

  // A slow download after the phase, far past the 45 s of a package pass.
  const std::string scripts = incompressible(32 * 1024);
  server.serveText("/AtualizacaoSistema/Scripts.7z", scripts);
  server.addFault("/AtualizacaoSistema/Scripts.7z", Fault::drip(16 * 1024));
  const auto before = clock.elapsed();
  EXPECT_TRUE(release::DownloadFile(release::downloadContext(*state), server.url("/AtualizacaoSistema/Scripts.7z"),
                                    kDownloads + "Scripts.7z"));
  EXPECT_GT(clock.elapsed() - before, std::chrono::seconds(46));
  EXPECT_EQ(file(kDownloads + "Scripts.7z").size(), scripts.size());
  EXPECT_TRUE(view.boxes.empty());
}

}  // namespace
