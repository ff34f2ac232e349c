// Whole runs of a release the maker signed with the real minisign tool: what
// verifies installs; what was changed, signed by another key, unlisted or
// older is refused with nothing closed, run or installed on its account.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>

#include "update_run_fixture.h"

namespace {

using updatetest::Package;
using window::Answer;

// Journal rows are compared as text, with type, action, place and outcome joined by " | ". This is
// the closing row of a run in which nothing was refused.
constexpr const char* kSuccess = "processo | Atualização Finalizada | Finalizada (COM SUCESSO) | Sucesso";
// The closing row when the run reached its end but left something of the release out. A release
// refused whole stops earlier instead.
constexpr const char* kWithErrors = "processo | Atualização Finalizada | Finalizada (COM ERROS) | Falha";
// Holds the number of the newest release accepted here, as in "408" and CR LF. A signed release
// with a lower number is refused on its account, even though its signature is good.
constexpr const char* kAccepted = "C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\LiberacaoAceita.txt";
constexpr const char* kRevevorive = "C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe";
constexpr const char* kZere = "C:\\VOZUzavevoz\\Quelix\\ZEREzevezoRovidu.exe";
constexpr const char* kFetchFailedQuestion = "Não foi possível baixar os arquivos abaixo.";

const Package kREVEvorive{"REVEvorive.7z", kRevevorive, "Exe"};
const Package kZEREzevezoRovidu{"ZEREzevezoRovidu.7z", kZere, "Exe"};

// One byte of `bytes` changed, its length kept.
std::string withOneByteChanged(std::string bytes) {
  // Flips one bit of the middle byte: for "abc" that is index 1, and 'b' becomes 'B'. The
  // exclusive or always gives a different byte, and the unchanged length means a size check cannot
  // be what catches it. The string must not be empty, for then there is no byte to change.
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
  return bytes;
}

// Sets up a release with two scripts and two packages over an installation that has older
// programs. Nothing is signed in the set-up: each test signs, changes or leaves the release alone
// before it starts the window, and then reads files, database and journal to see what took effect.
class SignedRelease : public updatetest::UpdateRunFixture {
 public:
  void SetUp() override {
    UpdateRunFixture::SetUp();
    // The first script leaves a column behind that demoColumns looks for, which is how the tests
    // tell whether the scripts ran.
    releaseScripts({{"000405.txt", "ALTER TABLE cest ADD COLUMN demo405 INT NULL;\n"},
                    {"000406.txt", "UPDATE configuracoes SET ultima_atualizacao = '000406';\n"}});
    releasePackage(1, kREVEvorive, {{"REVEvorive.exe", "nova REVEvorive"}});
    releasePackage(2, kZEREzevezoRovidu, {{"ZEREzevezoRovidu.exe", "nova ZEREzevezoRovidu"}});
    // Texts unlike the released ones, so reading the programs back shows whether they were
    // replaced.
    installation.writeFile(kRevevorive, "versão instalada");
    installation.writeFile(kZere, "versão instalada");
  }

  // Counts the rows that begin with the given text, so a test can leave out the part that varies,
  // such as the key after "Chave ".
  std::size_t rowsStartingWith(const std::string& start) const {
    const auto rows = journal();
    return static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [&](const std::string& row) { return row.rfind(start, 0) == 0; }));
  }
  bool boxSaid(const std::string& words) const {
    const auto texts = view.boxTexts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text.find(words) != std::string::npos; });
  }
  bool errorsSay(const std::string& words) { return state().mErros.text().find(words) != std::string::npos; }

  // Tells whether the portal's extra SQL ran: it turns "Padaria São João" into "Padaria Nova".
  std::string fantasia() { return queryOne("SELECT Fantasia_empre FROM quelix.parametros WHERE Id = 1"); }
  // Returns "1" once the script 000405 has run and "0" before, as text.
  std::string demoColumns() {
    return queryOne(
        "SELECT COUNT(*) AS n FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = 'quelix' AND TABLE_NAME = 'cest' "
        "AND COLUMN_NAME = 'demo405'");
  }

  // Stands for the maker. Another ReleaseSigner signs with a different key, which one of the
  // refusals relies on.
  testsupport::ReleaseSigner maker;
};

TEST_F(SignedRelease, ASignedReleaseInstallsAndTheJournalSaysItWasVerified) {
  // Signed before the window starts, and after the set-up has published all the files the manifest
  // has to list.
  signRelease(maker, 408);
  start();
  window->BtnAtualizarClick();

  EXPECT_EQ(lastRow(), kSuccess) << testing::PrintToString(journal()) << state().mErros.text();
  EXPECT_EQ(rowsStartingWith("txt | Liberação 408 assinada pelo fabricante | Chave "), 1u)
      << testing::PrintToString(journal());
  EXPECT_EQ(rowsStartingWith("atencao | Liberação não verificada"), 0u);
  EXPECT_EQ(installation.readFile(kRevevorive), "nova REVEvorive");
  EXPECT_EQ(installation.readFile(kZere), "nova ZEREzevezoRovidu");
  EXPECT_EQ(demoColumns(), "1");
  EXPECT_EQ(fantasia(), "Padaria Nova");
  // Written by the accepted run; from here on a release below 408 would be refused in this
  // installation.
  EXPECT_EQ(installation.readFile(kAccepted), "408\r\n");
}

// With no key installed there is nothing to check against: the run goes ahead, says so once in a
// failure row and still ends in success.
TEST_F(SignedRelease, WithoutTheMakersKeyTheJournalSaysOnceThatTheReleaseWasNotVerified) {
  start();
  window->BtnAtualizarClick();

  EXPECT_EQ(lastRow(), kSuccess) << testing::PrintToString(journal()) << state().mErros.text();
  EXPECT_EQ(rowsStartingWith("atencao | Liberação não verificada: nenhuma chave do fabricante instalada | "
                             "C:\\VOZUzavevoz\\Quelix\\ChaveAtualizacao.pub | Falha"),
            1u)
      << testing::PrintToString(journal());
  EXPECT_EQ(installation.readFile(kRevevorive), "nova REVEvorive");
  // The manifest is not even asked for, since without a key its signature could not be judged.
  EXPECT_TRUE(server.requestsFor("/AtualizacaoSistema/ManifestoAtualizacao.txt").empty());
}

// A release refused whole: the run stops before the suite is closed, having
// run and installed nothing.
struct WholeRefusal {
  const char* what;
  // Runs on the fixture after its set-up and before the window starts, and must leave both the key
  // installed and the server serving the faulty release.
  std::function<void(SignedRelease&)> arrange;
  const char* said;  // words of the refusal, in the error list and a box
};

// GoogleTest finds this by the argument's type and uses it to print the parameter; without it the
// messages would show the struct as raw bytes.
void PrintTo(const WholeRefusal& refusal, std::ostream* out) { *out << refusal.what; }

class RefusedRelease : public SignedRelease, public testing::WithParamInterface<WholeRefusal> {};

// Runs once for each fault. The release is good but for that one fault, so the refusal can come
// from nothing else, and all the traces a run could leave are then checked to be absent.
TEST_P(RefusedRelease, NothingIsClosedRunOrInstalled) {
  const WholeRefusal& c = GetParam();
  c.arrange(*this);
  // A program of the suite is kept running so that closing it would show. The same process id at
  // the end also rules out that it was closed and started again.
  const pid_t zevidi = programs.start(programs.installed("ZEVIdi.exe"));
  start();
  // Counted after the start, so requests made while starting do not count as the run's.
  const auto serviceRequests = services.requests().size();

  window->BtnAtualizarClick();

  EXPECT_EQ(state().runOutcome, window::RunOutcome::Stopped);
  EXPECT_TRUE(errorsSay(c.said)) << state().mErros.text();
  EXPECT_TRUE(boxSaid(c.said)) << testing::PrintToString(view.boxTexts());
  EXPECT_EQ(rowsStartingWith("fechando"), 0u) << testing::PrintToString(journal());
  EXPECT_EQ(rowsStartingWith("script"), 0u);
  EXPECT_EQ(programs.runningFrom(programs.installed("ZEVIdi.exe")), std::vector<pid_t>{zevidi});
  EXPECT_EQ(services.requests().size(), serviceRequests);
  EXPECT_EQ(demoColumns(), "0");
  EXPECT_EQ(fantasia(), "Padaria São João");
  EXPECT_EQ(installation.readFile(kRevevorive), "versão instalada");
  EXPECT_EQ(installation.readFile(kZere), "versão instalada");
  // The archiver is run on Windows: only the maker's may be in its place.
  if (installation.files().fileExists("C:\\VOZUzavevoz\\Quelix\\7zG.exe")) {
    // Compared with the bytes first released, not with what the server hands out, since one of the
    // cases serves a changed copy.
    EXPECT_EQ(installation.readFile("C:\\VOZUzavevoz\\Quelix\\7zG.exe"), released.at("/AtualizacaoSistema/7zG.exe"));
  }
  EXPECT_FALSE(installation.files().fileExists("C:\\VOZUzavevoz\\Quelix\\7zG.exe.parcial"));
  EXPECT_TRUE(controls().BtnAtualizar.enabled);
  EXPECT_TRUE(controls().PnGridAndamento.enabled);
  EXPECT_EQ(view.endRequests, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EachFault, RefusedRelease,
    testing::Values(
        WholeRefusal{"a changed byte in the manifest",
                     [](SignedRelease& t) {
                       // The signature is made over the manifest as it was, while a copy with one
                       // byte changed is what gets served.
                       const std::string manifest = t.releaseManifest(408);
                       t.publishSigned(t.maker, withOneByteChanged(manifest),
                                       t.maker.sign(manifest, testsupport::ReleaseSigner::releaseComment(408)));
                     },
                     "A assinatura não confere com o conteúdo assinado"},
        WholeRefusal{"a changed trusted comment",
                     [](SignedRelease& t) {
                       const std::string manifest = t.releaseManifest(408);
                       std::string signature = t.maker.sign(manifest, testsupport::ReleaseSigner::releaseComment(408));
                       // Swaps the 13 characters of "liberacao:408" for as many others. Minisign
                       // signs the trusted comment together with the signature, so editing its
                       // text breaks that second check although the manifest is untouched.
                       const auto at = signature.find("liberacao:408");
                       signature.replace(at, 13, "liberacao:409");
                       t.publishSigned(t.maker, manifest, signature);
                     },
                     "comentário confiável"},
        WholeRefusal{"a trusted comment naming another release",
                     [](SignedRelease& t) {
                       // Here both signatures are good. The refusal comes from comparing the
                       // release in the comment, 407, with the 408 of the manifest.
                       const std::string manifest = t.releaseManifest(408);
                       t.publishSigned(t.maker, manifest,
                                       t.maker.sign(manifest, testsupport::ReleaseSigner::releaseComment(407)));
                     },
                     "não nomeia a liberação 408"},
        WholeRefusal{"a signature by another key",
                     [](SignedRelease& t) {
                       // A sound signature over the right manifest, while the key installed is
                       // still the maker's.
                       const testsupport::ReleaseSigner other;
                       const std::string manifest = t.releaseManifest(408);
                       t.publishSigned(t.maker, manifest,
                                       other.sign(manifest, testsupport::ReleaseSigner::releaseComment(408)));
                     },
                     "Assinatura feita por uma chave que não é de confiança"},
        WholeRefusal{"an older signed manifest",
                     [](SignedRelease& t) {
                       t.signRelease(t.maker, 408);
                       // The release passes every signature check; only the number already
                       // accepted, 409, makes it too old.
                       t.installation.writeFile(kAccepted, "409\r\n");
                     },
                     "a liberação 408 é anterior à liberação 409 já aceita nesta instalação"},
        WholeRefusal{"a missing signature",
                     [](SignedRelease& t) {
                       // The key and the manifest are put in place by hand, because the signing
                       // helper would publish the signature too.
                       t.installation.writeFile(updatetest::kMakerKeyFile, t.maker.publicKey());
                       t.server.serveText("/AtualizacaoSistema/ManifestoAtualizacao.txt", t.releaseManifest(408));
                     },
                     "assinatura do manifesto da liberação não encontrada"},
        WholeRefusal{"a changed byte in 7zG.exe",
                     [](SignedRelease& t) {
                       // Signing comes first, so the manifest lists the hash of the real file; the
                       // changed one is served only afterwards. In the other order the changed
                       // file would be the signed one.
                       t.signRelease(t.maker, 408);
                       t.server.serveText("/AtualizacaoSistema/7zG.exe",
                                          withOneByteChanged(t.released.at("/AtualizacaoSistema/7zG.exe")));
                     },
                     "O SHA-256 do arquivo não é o que o manifesto da liberação dá"},
        WholeRefusal{"a changed byte in Scripts.7z",
                     [](SignedRelease& t) {
                       t.signRelease(t.maker, 408);
                       t.server.serveText("/AtualizacaoSistema/Scripts.7z",
                                          withOneByteChanged(t.released.at("/AtualizacaoSistema/Scripts.7z")));
                     },
                     "O SHA-256 do arquivo não é o que o manifesto da liberação dá"}));

// One package that is not the maker's is left out; the rest is installed when
// the operator goes on without it.
TEST_F(SignedRelease, AChangedPackageIsRefusedAndTheRestInstalled) {
  signRelease(maker, 408);
  server.serveText("/pacotes/REVEvorive.7z", withOneByteChanged(released.at("/pacotes/REVEvorive.7z")));
  start();
  // Queued ahead of the click, because the question comes up while the click is still being
  // handled.
  view.answerNext(Answer::Yes);  // go on without it
  window->BtnAtualizarClick();

  EXPECT_EQ(lastRow(), kWithErrors) << testing::PrintToString(journal());
  EXPECT_EQ(installation.readFile(kRevevorive), "versão instalada");
  // The refused download must not be kept as a backup either, where it could be mistaken for a
  // good package.
  EXPECT_FALSE(installation.files().fileExists("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\REVEvorive.7z"));
  EXPECT_EQ(installation.readFile(kZere), "nova ZEREzevezoRovidu");
  const std::string refused = "Arquivo recusado (não confere com a liberação assinada pelo fabricante): " +
                              server.url("/pacotes/REVEvorive.7z");
  EXPECT_TRUE(errorsSay(refused)) << state().mErros.text();
  EXPECT_TRUE(boxSaid(refused));
  EXPECT_TRUE(boxSaid(kFetchFailedQuestion));
  EXPECT_EQ(server.requestsFor("/pacotes/REVEvorive.7z").size(), 2u) << "refused, not tried again";
}

// The body is read no further than the size the maker signed.
TEST_F(SignedRelease, ABodyLongerThanItsSignedSizeIsCutThereAndRefused) {
  signRelease(maker, 408);
  const std::string signedBytes = released.at("/pacotes/REVEvorive.7z");
  // The signed bytes come first and unchanged, so the excess length alone is at fault.
  server.serveText("/pacotes/REVEvorive.7z", signedBytes + std::string(200'000, 'x'));
  start();
  const auto part = installation.hostPath("C:\\VOZUzavevoz\\Quelix\\atualizacoes\\REVEvorive.7z.part");
  std::uintmax_t largestPart = 0;
  // Called whenever the run processes window messages, this samples the size of the partial file
  // and keeps the largest. The file is absent for much of the run, so the size is asked for with
  // an error code; on an error the size returned is the highest number there is and must not be
  // counted.
  view.onProcessMessages = [&] {
    std::error_code absent;
    const auto size = std::filesystem::file_size(part, absent);
    if (!absent) largestPart = std::max(largestPart, size);
  };
  view.answerNext(Answer::Yes);
  window->BtnAtualizarClick();

  // The samples may miss the final size, so this is an upper bound and not an equality.
  EXPECT_LE(largestPart, signedBytes.size());
  EXPECT_TRUE(errorsSay("excede o tamanho dado pelo manifesto assinado da liberação (" +
                        std::to_string(signedBytes.size()) + " bytes)"))
      << state().mErros.text();
  EXPECT_EQ(installation.readFile(kRevevorive), "versão instalada");
  EXPECT_EQ(installation.readFile(kZere), "nova ZEREzevezoRovidu");
  EXPECT_FALSE(std::filesystem::exists(part));
}

// The maker publishes what the portal runs: SQL it does not list never runs.
TEST_F(SignedRelease, AnExtraSqlTheManifestDoesNotListIsNotRun) {
  std::string manifest = releaseManifest(408);
  // Removes everything from the entry of the extra SQL to the end of the manifest. If there were
  // no such entry the erase would throw, so the test cannot pass without having removed one.
  manifest.erase(manifest.find("sql 7 "));
  // Signed after the cut: the manifest is genuine, and the refusal rests on what it does not list.
  publishSigned(maker, manifest, maker.sign(manifest, testsupport::ReleaseSigner::releaseComment(408)));
  start();
  window->BtnAtualizarClick();

  // An unlisted SQL does not stop the run as a bad manifest does: it is left out, and the run ends
  // with errors.
  EXPECT_EQ(lastRow(), kWithErrors) << testing::PrintToString(journal());
  EXPECT_EQ(fantasia(), "Padaria São João");
  const std::string refused = "SQL extra do portal recusado: não consta do manifesto assinado da liberação";
  EXPECT_TRUE(errorsSay(refused)) << state().mErros.text();
  EXPECT_TRUE(boxSaid(refused));
  // Everything else of the release is the maker's and installed.
  EXPECT_EQ(demoColumns(), "1");
  EXPECT_EQ(installation.readFile(kRevevorive), "nova REVEvorive");
}

}  // namespace
