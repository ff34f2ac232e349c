// The release manifest read line by line, the trusted comment's release number,
// and a fetched file checked against its entry: the manifest the maker signed
// with minisign (tests/release/signed-fixtures.sh) taken through all three.
#include "release/release_manifest.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "release/manifest_file_check.h"
#include "release/manifest_texts.h"
#include "release/minisign_keys.h"
#include "release/signature_check.h"
#include "release/trusted_comment_release.h"
#include "signed_fixtures.h"

namespace {

namespace t = release::manifest_texts;

constexpr const char* kDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
// In capitals, so that the lookup test can show that digests are stored in lower case.
constexpr const char* kOtherDigest = "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855";

// Expected text for an error tied to one line, counted from 1. A missing release has no such line,
// and the table below expects its reason alone.
std::string manifestError(int line, const char* reason) {
  return t::kBadManifestLine + std::to_string(line) + ": " + reason;
}

// Builds one file line in the order size, digest, name, without a line end, so that callers can
// also test a text that stops there. The size is a text, which lets malformed ones such as "5MB"
// through.
std::string file(const char* size, const char* name) {
  return std::string("arquivo ") + size + " " + kDigest + " " + name;
}

// The cases mark out what a reader of manifests must put up with: either kind of line end,
// comments and blank lines after the header, the release after the files, and a size of zero. The
// name is the rest of its line, so it may contain blanks.
TEST(ReleaseManifest, GoodTextsAreReadWhole) {
  struct Case {
    const char* what;
    std::string text;
    std::int64_t release;
    // In the order of the manifest's lines, as the comparison below is one of sequences.
    std::vector<std::string> names;
  };
  const std::string head = "RADOvidadevoze manifesto 1\nliberacao 408\n";
  // clang-format off
  const Case cases[] = {
      {"the release alone", head, 408, {}},
      {"files under the base address", head + file("1024", "AtualizacaoSistema/7zG.exe") + "\n" +
           file("0", "AtualizacaoSistema/Scripts.7z") + "\n" + file("9", "pacotes/Dravon.7z") + "\n",
       408, {"AtualizacaoSistema/7zG.exe", "AtualizacaoSistema/Scripts.7z", "pacotes/Dravon.7z"}},
      {"CR LF, comments, blank lines, no last line end",
       "RADOvidadevoze manifesto 1\r\n# liberação de dezembro\r\n\r\nliberacao 0409\r\n   \r\n" + file("5", "a.7z"),
       409, {"a.7z"}},
      {"the release after the files, blanks between fields", "RADOvidadevoze manifesto 1\n" + file("5", "a.7z") +
           "\n  liberacao\t 12  \n",
       12, {"a.7z"}},
      {"a name with blanks and accents", head + file("5", "Instalação Sistema/Relatorios Fast.7z"), 408,
       {"Instalação Sistema/Relatorios Fast.7z"}},
      {"names differing in letter case only", head + file("5", "Dravon.7z") + "\n" + file("5", "dravon.7z"), 408,
       {"Dravon.7z", "dravon.7z"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const release::ManifestReading reading = release::readReleaseManifest(c.text);
    // Fatal because the manifest is dereferenced below. The reader's own error is printed with the
    // failure.
    ASSERT_TRUE(reading.manifest.has_value()) << reading.error;
    EXPECT_TRUE(reading.error.empty());
    // Read as a decimal number, so "0409" is 409 and its leading zero does not make it octal.
    EXPECT_EQ(reading.manifest->releaseNumber(), c.release);
    std::vector<std::string> names;
    for (const release::ManifestFile& entry : reading.manifest->files()) names.push_back(entry.name);
    EXPECT_EQ(names, c.names);
  }
}

// One bad line leaves no manifest at all, so a caller cannot go on with the good lines. Each row
// breaks one rule and expects that rule's own reason. The number 9223372036854775808 is 2 to the
// 63rd, one more than a signed 64-bit integer holds, and must be refused rather than wrap around.
TEST(ReleaseManifest, AnyBadLineRefusesTheWholeManifestNamingTheLine) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const std::string head = "RADOvidadevoze manifesto 1\nliberacao 408\n";
  // clang-format off
  const Case cases[] = {
      {"empty", "", manifestError(1, t::kBadHeader)},
      {"another header", "RADOvidadevoze manifesto 2\nliberacao 408\n", manifestError(1, t::kBadHeader)},
      {"a comment before the header", "# x\nRADOvidadevoze manifesto 1\nliberacao 408\n", manifestError(1, t::kBadHeader)},
      {"no release", "RADOvidadevoze manifesto 1\n" + file("5", "a.7z") + "\n", t::kMissingRelease},
      {"two releases", head + "liberacao 408\n", manifestError(3, t::kRepeatedRelease)},
      {"release zero", "RADOvidadevoze manifesto 1\nliberacao 0\n", manifestError(2, t::kBadReleaseNumber)},
      {"a negative release", "RADOvidadevoze manifesto 1\nliberacao -4\n", manifestError(2, t::kBadReleaseNumber)},
      {"a release past 63 bits", "RADOvidadevoze manifesto 1\nliberacao 9223372036854775808\n",
       manifestError(2, t::kBadReleaseNumber)},
      {"a release without its number", "RADOvidadevoze manifesto 1\nliberacao\n", manifestError(2, t::kBadReleaseNumber)},
      {"a release with more", "RADOvidadevoze manifesto 1\nliberacao 408 409\n", manifestError(2, t::kBadReleaseNumber)},
      {"an unknown keyword", head + "pacote 5 " + kDigest + " a.7z\n", manifestError(3, t::kUnknownLine)},
      {"a keyword in capitals", head + "ARQUIVO 5 " + kDigest + " a.7z\n", manifestError(3, t::kUnknownLine)},
      {"a file without a name", head + "arquivo 5 " + kDigest + "\n", manifestError(3, t::kBadFileLine)},
      {"a negative size", head + file("-5", "a.7z"), manifestError(3, t::kBadSize)},
      {"a size with a unit", head + file("5MB", "a.7z"), manifestError(3, t::kBadSize)},
      {"a size past 63 bits", head + file("9223372036854775808", "a.7z"), manifestError(3, t::kBadSize)},
      {"a short digest", head + "arquivo 5 ba7816bf a.7z\n", manifestError(3, t::kBadSha256)},
      {"a digest with a non-hex digit", head + "arquivo 5 " + std::string(63, 'a') + "g a.7z\n",
       manifestError(3, t::kBadSha256)},
      {"a name from the root", head + file("5", "/pacotes/a.7z"), manifestError(3, t::kBadFileName)},
      {"a name climbing out", head + file("5", "pacotes/../../a.7z"), manifestError(3, t::kBadFileName)},
      {"a name that is \"..\"", head + file("5", ".."), manifestError(3, t::kBadFileName)},
      {"a \".\" part", head + file("5", "pacotes/./a.7z"), manifestError(3, t::kBadFileName)},
      {"a backslash", head + file("5", "pacotes\\a.7z"), manifestError(3, t::kBadFileName)},
      {"an empty part", head + file("5", "pacotes//a.7z"), manifestError(3, t::kBadFileName)},
      {"a folder's name", head + file("5", "pacotes/"), manifestError(3, t::kBadFileName)},
      {"a query in the name", head + file("5", "a.7z?x=1"), manifestError(3, t::kBadFileName)},
      {"a fragment in the name", head + file("5", "a.7z#x"), manifestError(3, t::kBadFileName)},
      {"a control character", head + file("5", "a\x01.7z"), manifestError(3, t::kBadFileName)},
      {"a lone CR inside a name", head + file("5", "a\r.7z"), manifestError(3, t::kBadFileName)},
      {"a name given twice", head + file("5", "a.7z") + "\n# x\n" + file("6", "a.7z"),
       manifestError(5, t::kRepeatedFileName)},
      {"not UTF-8", head + file("5", "Instala\xE7\xE3o.7z"), manifestError(3, t::kNotUtf8)},
      {"an SQL line without digest", head + "sql 7\n", manifestError(3, t::kBadSqlLine)},
      {"an SQL line with more", head + "sql 7 " + kDigest + " x\n", manifestError(3, t::kBadSqlLine)},
      {"a client code of letters", head + "sql sete " + kDigest + "\n", manifestError(3, t::kBadClientCode)},
      {"a signed client code", head + "sql +7 " + kDigest + "\n", manifestError(3, t::kBadClientCode)},
      {"an SQL digest too long", head + "sql 7 " + kDigest + "0\n", manifestError(3, t::kBadSha256)},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const release::ManifestReading reading = release::readReleaseManifest(c.text);
    EXPECT_FALSE(reading.manifest.has_value());
    EXPECT_EQ(reading.error, c.error);
  }
}

TEST(ReleaseManifest, LooksUpFilesByTheirExactNameAndSqlByClientNumber) {
  // Client 7 is listed twice, as 007 and as 7, with different digests. That is allowed, while a
  // repeated file name is refused.
  const std::string text = std::string("RADOvidadevoze manifesto 1\nliberacao 408\n") + "arquivo 300001 " +
                           kOtherDigest + " pacotes/Dravon.7z\n" + "sql 007 " + kDigest + "\nsql 7 " + kOtherDigest +
                           "\nsql 12 " + kDigest + "\n";
  const release::ManifestReading reading = release::readReleaseManifest(text);
  ASSERT_TRUE(reading.manifest.has_value()) << reading.error;
  const release::ReleaseManifest& manifest = *reading.manifest;

  // The pointer leads into the manifest, so it is valid as long as the reading that holds it. A
  // name not listed gives null.
  const release::ManifestFile* dravon = manifest.file("pacotes/Dravon.7z");
  ASSERT_NE(dravon, nullptr);
  EXPECT_EQ(dravon->size, 300001);
  // The line gave this digest in capitals. It is held in lower case, so comparisons need not care
  // how the maker wrote it.
  EXPECT_EQ(dravon->sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // Letter case counts in file names, in keeping with a manifest that may list two names differing
  // in case alone.
  EXPECT_EQ(manifest.file("pacotes/dravon.7z"), nullptr);
  // The folder part belongs to the name, so the bare file name finds nothing.
  EXPECT_EQ(manifest.file("Dravon.7z"), nullptr);
  EXPECT_EQ(manifest.file(""), nullptr);

  struct SqlCase {
    const char* client;
    std::string digest;
    bool listed;
  };
  // clang-format off
  const SqlCase sql[] = {
      {"7", kDigest, true},
      {"0007", kDigest, true},
      {"07", kOtherDigest, true},               // two texts for one client
      {"7", "", false},
      {"12", std::string(kDigest).substr(0, 63) + "e", false},
      {"12", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", true},
      {"120", kDigest, false},
      {"1", kDigest, false},
      {"", kDigest, false},
      {"x7", kDigest, false},
  };
  // clang-format on
  for (const SqlCase& c : sql) {
    SCOPED_TRACE(std::string(c.client) + " " + c.digest);
    // The client is compared as a number and the digest without regard to letter case. "0007"
    // finds the lines of client 7 under either spelling, while "1" and "120" do not find client
    // 12. A code that is empty or not a number is listed nowhere, and neither is an empty digest.
    EXPECT_EQ(manifest.listsSql(c.client, c.digest), c.listed);
  }
  // kDigest is the SHA-256 of "abc": the text itself is digested as given.
  EXPECT_TRUE(manifest.listsSqlText("12", "abc"));
  // One added line end makes another digest, so a script has to be passed exactly as it was
  // received, before any trimming or splitting.
  EXPECT_FALSE(manifest.listsSqlText("12", "abc\n"));
}

// The comment is read as tokens separated by blanks or tabs, and the word must open its token. The
// same release named twice is accepted, but two different ones give none, and one malformed token
// spoils a good one beside it, as in "liberacao:408 liberacao:abc".
TEST(TrustedCommentRelease, TheCommentNamesOneReleaseByItsOwnToken) {
  struct Case {
    const char* comment;
    std::optional<std::int64_t> release;
  };
  // clang-format off
  const Case cases[] = {
      {"liberacao:408 RADOvidadevoze", 408},
      {"RADOvidadevoze liberacao:408", 408},
      {"timestamp:1797597209\tliberacao:0408\tfile:Manifesto.txt", 408},
      {"liberacao:408 liberacao:408", 408},
      {"  liberacao:7  ", 7},
      {"liberacao:408 liberacao:409", std::nullopt},
      {"liberacao:408x", std::nullopt},
      {"liberacao:", std::nullopt},
      {"liberacao:0", std::nullopt},
      {"liberacao:-1", std::nullopt},
      {"liberacao: 408", std::nullopt},
      {"liberacao:408 liberacao:abc", std::nullopt},
      {"xliberacao:408", std::nullopt},
      {"LIBERACAO:408", std::nullopt},
      {"liberacao 408", std::nullopt},
      {"timestamp:1797597209\tfile:Manifesto.txt\thashed", std::nullopt},
      {"", std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(release::releaseNamedByTrustedComment(c.comment), c.release);
    // An empty optional is unequal to 408, so a comment that names no release must give false
    // here, just as "liberacao:7" does for naming another one.
    EXPECT_EQ(release::trustedCommentNamesRelease(c.comment, 408), c.release == 408);
  }
}

// The maker's whole chain: the signature of the manifest verified, its release
// the one the trusted comment names, the fetched package checked against its entry.
TEST(ReleaseManifest, ASignedManifestVouchesForItsFilesBySizeAndSha256) {
  const release::KeyFileReading keys = release::readMinisignKeys(signedfixtures::fixtureText("maker.pub"));
  const std::string text = signedfixtures::fixtureText("Manifesto.txt");
  const release::SignatureCheck signature =
      release::verifySignedText(text, signedfixtures::fixtureText("Manifesto.txt.minisig"), keys.keys);
  // Fatal, since nothing read from the text carries any weight before its signature is verified
  // against the maker's keys.
  ASSERT_TRUE(signature.verified()) << signature.message;
  const release::ManifestReading reading = release::readReleaseManifest(text);
  ASSERT_TRUE(reading.manifest.has_value()) << reading.error;
  // Ties the signed comment to the content: both must name the same release, here 408 or whatever
  // the fixture's manifest states.
  EXPECT_TRUE(release::trustedCommentNamesRelease(signature.trustedComment, reading.manifest->releaseNumber()));
  const release::ManifestFile* entry = reading.manifest->file("pacotes/Dravon.7z");
  ASSERT_NE(entry, nullptr);

  const std::string package = signedfixtures::fixtureText("Dravon.7z");
  std::string changed = package;
  // Flips one bit and leaves the length alone, so the digest is the one thing that can tell the
  // changed package from the signed one.
  changed[0] ^= 0x40;
  struct Case {
    const char* what;
    std::optional<std::string> content;  // none: no file
    release::ManifestFileVerdict verdict;
  };
  // With a byte more or a shortened file the digest differs too, yet the verdict expected is the
  // size. The row cut to 1000 bytes needs a fixture longer than that.
  const Case cases[] = {
      {"the package as signed", package, release::ManifestFileVerdict::Matches},
      {"a changed byte", changed, release::ManifestFileVerdict::WrongSha256},
      {"a byte more", package + "x", release::ManifestFileVerdict::WrongSize},
      {"cut short", package.substr(0, 1000), release::ManifestFileVerdict::WrongSize},
      {"no file", std::nullopt, release::ManifestFileVerdict::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder of its own for each case, so that the case without a file does not find the package
    // written by an earlier one.
    signedfixtures::CaseFolder folder;
    if (c.content) signedfixtures::writeBytes(folder / "Dravon.7z", *c.content);
    const release::ManifestFileCheck check = release::checkAgainstManifest(folder / "Dravon.7z", *entry);
    EXPECT_EQ(check.verdict, c.verdict);
    // The message is empty exactly when the file matches, so every other verdict must come with an
    // explanation.
    EXPECT_EQ(check.message.empty(), c.verdict == release::ManifestFileVerdict::Matches) << check.message;
  }
}

}  // namespace
