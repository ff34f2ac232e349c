// `DownloadFile` against the test HTTP server.
#include "release/download_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <vector>

#include "release/transfer_bound.h"
#include "support/free_port.h"
#include "support/read_file.h"
#include "transfer_fixture.h"

namespace {

using releasetest::TransferFixture;
using testhttp::Fault;

// Runs DownloadFile against the test server and checks its three outcomes: true with the complete
// file under its real name, false with or without an error box, or an exception when the target
// folder is missing. The bytes go first to a file named after the target plus ".parcial", which
// takes the real name once complete and is gone after a failure. Tests that need to look at the
// disk midway hang a function on duringTransfer. Limits and the release server's address come from
// the window state, so they are set before context() is called.
constexpr const char* kTarget = "C:\\VOZUzavevoz\\Quelix\\7zG.exe";

// The fixture shares its name with the function under test, so inside the tests a bare
// DownloadFile names this class; calls need the release:: prefix.
class DownloadFile : public TransferFixture {
 public:
  release::DownloadContext context() { return release::downloadContext(state); }
};

TEST_F(DownloadFile, WritesTheFileAndSendsTheSuitesHeaders) {
  const auto source = makeFile("7zG.exe", 300'000);
  server.serveFile("/AtualizacaoSistema/7zG.exe", source);
  EXPECT_TRUE(release::DownloadFile(context(), server.url("/AtualizacaoSistema/7zG.exe"), kTarget));
  EXPECT_EQ(installation.readFile(kTarget), testsupport::readFile(source));
  EXPECT_TRUE(view.boxes.empty());
  const auto requests = server.requestsFor("/AtualizacaoSistema/7zG.exe");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].header("User-Agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36");
  // The progress display has to be back at zero when the download returns.
  EXPECT_EQ(state.controls.BarraAtual.position, 0);
  EXPECT_EQ(state.fields.FBytesToTransfer, 0);
}

// A missing file is reported by the return value alone; other failures, such as a refused
// connection, also show a box.
TEST_F(DownloadFile, NotFoundFailsWithoutABoxAndLeavesNoFile) {
  server.addFault("/AtualizacaoSistema/7zG.exe", Fault::status(404));
  EXPECT_FALSE(release::DownloadFile(context(), server.url("/AtualizacaoSistema/7zG.exe"), kTarget));
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_FALSE(installation.files().fileExists(kTarget));
}

// Code that looked for the digits 404 in a text holding this URL would take the refusal for a
// missing file and hide the box.
TEST_F(DownloadFile, RefusedConnectionShowsTheUrlAndTheError) {
  // A port whose number holds "404" is no 404 answer.
  const std::string url = "http://127.0.0.1:" + std::to_string(testsupport::unusedLoopbackPortContaining("404")) +
                          "/AtualizacaoSistema/7z.dll";
  EXPECT_FALSE(release::DownloadFile(context(), url, kTarget));
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de erro");
  EXPECT_EQ(view.boxes[0].icon, window::MessageIcon::Error);
  const std::string& text = view.boxes[0].text;
  // rfind from position 0 matches at the start or not at all, so this checks how the text begins.
  EXPECT_EQ(text.rfind("Não foi possivel fazer o download do arquivo, Verifique. \n\n" + url + "\n\nErro: ", 0), 0u)
      << text;
  // "Erro: " is 6 characters long, so this asks for some error text after the label without fixing
  // its wording.
  EXPECT_GT(text.size(), text.find("Erro: ") + 6);
  EXPECT_FALSE(installation.files().fileExists(kTarget));
}

// The settings row names this server as the release server. A 500 for a file under its scripts
// folder returns false quietly, while the same status under another folder shows a box, so the
// count goes from 0 to 1.
TEST_F(DownloadFile, FailedScriptOfTheReleaseServerIsNotShown) {
  window::SettingsRow settings;
  settings.FtpAtualizacoes = server.baseUrl() + "/";
  state.LConfiguracoes = settings;
  server.addFault("/AtualizacaoSistema/scripts/000406.txt", Fault::status(500));
  EXPECT_FALSE(release::DownloadFile(context(), server.url("/AtualizacaoSistema/scripts/000406.txt"), kTarget));
  EXPECT_TRUE(view.boxes.empty());

  server.addFault("/AtualizacaoSistema/outros/x.txt", Fault::status(500));
  EXPECT_FALSE(release::DownloadFile(context(), server.url("/AtualizacaoSistema/outros/x.txt"), kTarget));
  EXPECT_EQ(view.boxes.size(), 1u);
}

// The old file must stay readable under the real name until the new one is whole. Seeing the part
// midway matters as much: without it, the check on the target might not have run during the
// transfer at all.
TEST_F(DownloadFile, TheFileHasItsNameOnlyOnceComplete) {
  // A program ended in the middle must not leave a part under the real name.
  const auto source = makeFile("7zG.exe", 300'000);
  server.serveFile("/AtualizacaoSistema/7zG.exe", source);
  server.addFault("/AtualizacaoSistema/7zG.exe", Fault::drip(600'000));
  installation.writeFile(kTarget, "old");
  bool targetSeenMidway = false;
  bool partSeenMidway = false;
  duringTransfer = [&] {
    if (!installation.files().fileExists(std::string(kTarget) + ".parcial")) return;
    partSeenMidway = true;
    // As long as the part exists, the target must still hold the old content.
    if (installation.readFile(kTarget) != "old") targetSeenMidway = true;
  };
  EXPECT_TRUE(release::DownloadFile(context(), server.url("/AtualizacaoSistema/7zG.exe"), kTarget));
  EXPECT_FALSE(targetSeenMidway);
  EXPECT_TRUE(partSeenMidway);
  EXPECT_EQ(installation.readFile(kTarget).size(), 300'000u);
  EXPECT_FALSE(installation.files().fileExists(std::string(kTarget) + ".parcial"));
}

// The net layer leaves the bytes that arrived in the file, so removing them after a cut is up to
// DownloadFile. The client's message for the early close is passed on inside the box.
TEST_F(DownloadFile, CutConnectionLeavesNoPartialFile) {
  server.serveFile("/AtualizacaoSistema/Scripts.7z", makeFile("Scripts.7z", 200'000));
  server.addFault("/AtualizacaoSistema/Scripts.7z", Fault::cutAfter(50'000));
  EXPECT_FALSE(release::DownloadFile(context(), server.url("/AtualizacaoSistema/Scripts.7z"), kTarget));
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_NE(view.boxes[0].text.find("Connection Closed Gracefully."), std::string::npos) << view.boxes[0].text;
  EXPECT_FALSE(installation.files().fileExists(kTarget));
}

// One way of sending a body without an announced length; its faults are applied together.
struct BoundCase {
  const char* what;
  std::vector<Fault> faults;
};

// Neither framing announces a length, so the limit can be noticed only while bytes arrive. One
// megabyte counts as 1,048,576 bytes, and the part on disk may reach that size but not pass it.
TEST_F(DownloadFile, BodyWithoutAnEndStopsAtTheDownloadLimitWithItsErrorAndLeavesNoFile) {
  constexpr std::uintmax_t kLimit = 1024 * 1024;
  const BoundCase cases[] = {
      {"ended by closing", {Fault::framing(testhttp::Framing::CloseDelimited), Fault::endless()}},
      {"chunked", {Fault::framing(testhttp::Framing::Chunked), Fault::endless()}},
  };
  state.settings.transferLimitMegabytes = 1;
  server.serveFile("/AtualizacaoSistema/Scripts.7z", makeFile("Scripts.7z", 100'000));
  const std::string url = server.url("/AtualizacaoSistema/Scripts.7z");
  // The hook below asks the host's file system directly, so it needs the host path and not the C:
  // path.
  const auto partial = installation.hostPath(std::string(kTarget) + ".parcial");
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    server.clearFaults("/AtualizacaoSistema/Scripts.7z");
    for (const Fault& fault : c.faults) server.addFault("/AtualizacaoSistema/Scripts.7z", fault);
    view.boxes.clear();
    std::uintmax_t largestPart = 0;
    // The function refers to this round's largestPart, so it has to be taken off after the loop,
    // before the final download.
    duringTransfer = [&] {
      std::error_code absent;
      // The form with an error code does not throw while the part is absent.
      const auto size = std::filesystem::file_size(partial, absent);
      if (!absent) largestPart = std::max(largestPart, size);
    };

    EXPECT_FALSE(release::DownloadFile(context(), url, kTarget));

    EXPECT_LE(largestPart, kLimit);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].text, "Não foi possivel fazer o download do arquivo, Verifique. \n\n" + url +
                                      "\n\nErro: Download interrompido: o arquivo excede o limite de 1 MB das "
                                      "configurações do atualizador (LimiteDownloadMegabytes)");
    EXPECT_FALSE(installation.files().fileExists(kTarget));
    EXPECT_FALSE(std::filesystem::exists(partial));
  }

  // A file within the limit still comes through.
  duringTransfer = nullptr;
  server.clearFaults("/AtualizacaoSistema/Scripts.7z");
  // The same limit of 1 MB still applies, and 100,000 bytes stay below it.
  EXPECT_TRUE(release::DownloadFile(context(), url, kTarget));
  EXPECT_EQ(installation.readFile(kTarget).size(), 100'000u);
}

// The megabyte limit is raised as far as it goes, so that the free space is what stops this
// download. The check works on the announced length, before the body is stored.
TEST_F(DownloadFile, LengthOverTheFreeSpaceFailsBeforeAnyByteIsWritten) {
  state.settings.transferLimitMegabytes = std::numeric_limits<int>::max();
  server.serveFile("/AtualizacaoSistema/7zG.exe", makeFile("7zG.exe", 100'000));
  const auto folder = installation.hostPath("C:\\VOZUzavevoz\\Quelix\\");
  // Within the free space, but not once the margin is kept free.
  const auto available = static_cast<std::int64_t>(std::filesystem::space(folder).available);
  // Half a margin below the free space is half a margin too much. If 10,000 MB were free and the
  // margin were 100 MB, this would announce 9,950 MB where 9,900 are allowed.
  const std::int64_t announced = available - release::kFreeSpaceMargin / 2;
  server.addFault("/AtualizacaoSistema/7zG.exe", Fault::announceLength(announced));
  const auto partial = installation.hostPath(std::string(kTarget) + ".parcial");
  bool bytesWritten = false;
  duringTransfer = [&] {
    std::error_code absent;
    const auto size = std::filesystem::file_size(partial, absent);
    // An empty part file is accepted; one with content is not.
    if (!absent && size > 0) bytesWritten = true;
  };

  const std::string url = server.url("/AtualizacaoSistema/7zG.exe");
  EXPECT_FALSE(release::DownloadFile(context(), url, kTarget));

  EXPECT_FALSE(bytesWritten);
  ASSERT_EQ(view.boxes.size(), 1u);
  const std::string start = "Não foi possivel fazer o download do arquivo, Verifique. \n\n" + url +
                            "\n\nErro: Download interrompido: o arquivo excede o espaço livre em disco (";
  const std::string& text = view.boxes[0].text;
  ASSERT_EQ(text.rfind(start, 0), 0u) << text;
  ASSERT_TRUE(text.ends_with(" MB disponíveis)")) << text;
  // What is left once the margin is kept, give or take what others wrote or freed meanwhile.
  const auto megabytes = std::stoll(text.substr(start.size()));
  // Shifting right by 20 divides by 1,048,576, which gives whole megabytes like those in the
  // message.
  EXPECT_NEAR(static_cast<double>(megabytes), static_cast<double>((available - release::kFreeSpaceMargin) >> 20), 64.0);
  EXPECT_FALSE(installation.files().fileExists(kTarget));
  EXPECT_FALSE(std::filesystem::exists(partial));
  // One request in all: the length is taken from the answer to the GET itself, with no HEAD before
  // it and no second try after the refusal.
  EXPECT_EQ(server.requestsFor("/AtualizacaoSistema/7zG.exe").size(), 1u);
}

// The server stalls instead of closing, so the client has to end the wait itself. At least 60
// seconds must have passed on the fixture's clock before it gives up, with one box.
TEST_F(DownloadFile, SilentServerIsGivenUpAfterTheSilenceLimit) {
  server.serveFile("/AtualizacaoSistema/7zG.exe", makeFile("7zG.exe", 100'000));
  server.addFault("/AtualizacaoSistema/7zG.exe", Fault::stall());
  step = std::chrono::milliseconds(500);
  EXPECT_FALSE(release::DownloadFile(context(), server.url("/AtualizacaoSistema/7zG.exe"), kTarget));
  EXPECT_GE(clock.elapsed(), std::chrono::seconds(60));
  EXPECT_EQ(view.boxes.size(), 1u);
}

// A missing target folder is not treated as a failed download: it throws instead of returning
// false, and does so before the server is asked. Callers have to create the folder first.
TEST_F(DownloadFile, MissingFolderIsTheCallersError) {
  server.serveFile("/AtualizacaoSistema/7zG.exe", makeFile("7zG.exe", 10));
  EXPECT_THROW(static_cast<void>(release::DownloadFile(context(), server.url("/AtualizacaoSistema/7zG.exe"),
                                                       "C:\\Nao\\Existe\\7zG.exe")),
               std::system_error);
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
