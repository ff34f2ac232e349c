// The key file and the signature files read as minisign writes them, and
// every damaged form refused with the line that is wrong.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "release/minisign_keys.h"
#include "release/minisign_signature.h"
#include "release/signature_texts.h"
#include "signed_fixtures.h"

namespace {

namespace t = release::signature_texts;
using signedfixtures::fixtureText;

// The key id minisign printed in the comment of a public key file it made.
// minisign writes the id without leading zeros.
std::string idInComment(const std::string& publicKeyFile) {
  // Measures the fixed text that comes before the id, 39 characters, instead of searching for it.
  // The file has to open with exactly this text: a byte-order mark in front would shift the id.
  const std::size_t start = std::string("untrusted comment: minisign public key ").size();
  // Stopping at either line-end character keeps a carriage return out of the id. If neither is
  // found, the length becomes huge and substr cuts it at the end of the text.
  return publicKeyFile.substr(start, publicKeyFile.find_first_of("\r\n", start) - start);
}

std::string lineOf(const std::string& text, int line) {
  std::size_t start = 0;
  for (int i = 0; i < line; ++i) start = text.find('\n', start) + 1;
  // A last line without a newline is still returned whole, because substr limits the oversized
  // length. A carriage return before the newline would stay in the result.
  return text.substr(start, text.find('\n', start) - start);
}

std::string keyFileError(int line, const char* reason) {
  return t::kBadKeyFileLine + std::to_string(line) + ": " + reason;
}

TEST(MinisignKeys, KeyFilesAreReadWholeOrRefusedWithTheirLine) {
  const std::string maker = fixtureText("maker.pub");
  const std::string other = fixtureText("other.pub");
  const std::string makerId = idInComment(maker);
  const std::string otherId = idInComment(other);
  const std::string comment = lineOf(maker, 0);
  const std::string keyLine = lineOf(maker, 1);
  // Changing the second base64 digit from W to U touches only the second decoded byte: R and W
  // start with the bits 010001 010110, R and U with 010001 010100, so 0x64 becomes 0x44. Length
  // and key bytes stay valid, which leaves the algorithm as the one reason to refuse.
  std::string notEd25519 = keyLine;
  notEd25519[1] = 'U';  // "ED" instead of "Ed"
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> ids;  // the keys read, in order; none when refused
    // Holds the complete message, line number included; empty means that the file must be read.
    std::string error;
  };
  // clang-format off
  const Case cases[] = {
      {"one key", maker, {makerId}, ""},
      {"two keys while rotating", other + maker, {otherId, makerId}, ""},
      {"two keys, blank lines around", "\n" + other + "\n \n" + maker + "\n", {otherId, makerId}, ""},
      {"saved with CR LF", signedfixtures::withCrLf(other + maker), {otherId, makerId}, ""},
      {"without a line end", comment + "\n" + keyLine, {makerId}, ""},
      {"with a byte-order mark", "\xEF\xBB\xBF" + maker, {makerId}, ""},
      {"empty", "", {}, t::kNoKey},
      {"blank lines only", "\n\n \r\n", {}, t::kNoKey},
      {"the same key twice", maker + maker, {}, keyFileError(4, t::kRepeatedKey)},
      {"a key without its comment", keyLine + "\n", {}, keyFileError(1, t::kExpectedKeyComment)},
      {"a comment without its key", other + comment + "\n", {}, keyFileError(4, t::kMissingKeyLine)},
      {"a blank line between comment and key", comment + "\n\n" + keyLine + "\n", {}, keyFileError(2, t::kMissingKeyLine)},
      {"a stray line after the keys", maker + "chave extra\n", {}, keyFileError(3, t::kExpectedKeyComment)},
      {"a garbled key line", comment + "\n" + keyLine.substr(0, 20) + "!" + keyLine.substr(21) + "\n", {},
       keyFileError(2, t::kBadKeyLine)},
      {"a key line cut short", comment + "\n" + keyLine.substr(0, keyLine.size() - 4) + "\n", {},
       keyFileError(2, t::kBadKeyLine)},
      {"a blank inside the key line", comment + "\n" + keyLine + " \n", {}, keyFileError(2, t::kBadKeyLine)},
      {"a signature line in place of the key", comment + "\n" + lineOf(fixtureText("Dravon.7z.minisig"), 1), {},
       keyFileError(2, t::kBadKeyLine)},
      {"a key of another algorithm", comment + "\n" + notEd25519 + "\n", {}, keyFileError(2, t::kNotEd25519Key)},
      {"a good key after a bad one", "untrusted comment: x\nRWQ=\n" + maker, {}, keyFileError(2, t::kBadKeyLine)},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const release::KeyFileReading reading = release::readMinisignKeys(c.text);
    // Comparing the whole message also checks the line number, so a right reason on the wrong line
    // fails.
    EXPECT_EQ(reading.error, c.error);
    std::vector<std::string> ids;
    for (const release::MinisignKey& key : reading.keys) ids.push_back(release::keyIdText(key.id));
    // Refused rows list no ids, so this also checks that keys read before the bad line are
    // dropped. The row with a comment lacking its key starts with a complete good key, yet must
    // return none.
    EXPECT_EQ(ids, c.ids);
  }
}

// A missing line is reported one past the last line present: empty text gives 1, two lines give 3.
// Blank lines count, so four good lines, a blank one and "mais" give 6.
std::string signatureError(int line, const char* reason) {
  return t::kBadSignatureLine + std::to_string(line) + ": " + reason;
}

TEST(MinisignSignature, SignatureFilesAreReadWholeOrRefusedWithTheirLine) {
  const std::string signature = fixtureText("Dravon.7z.minisig");
  const std::string legacy = fixtureText("Dravon.7z.legacy.minisig");
  const std::string makerId = idInComment(fixtureText("maker.pub"));
  std::string lines[4];
  // Having the four lines apart lets a row damage or drop one and keep the others as minisign
  // wrote them, so the expected error can only come from that change.
  for (int i = 0; i < 4; ++i) lines[i] = lineOf(signature, i);
  // Every part gets a newline, the last one too, so a file cut after two lines ends cleanly and
  // tests the absent third line, not a broken second one.
  const auto joined = [](const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += part + "\n";
    return text;
  };
  using Algorithm = release::MinisignSignature::Algorithm;
  struct Case {
    const char* what;
    std::string text;
    std::string error;  // empty: read
    // Rows that name no algorithm or trusted comment expect these defaults. Refused rows carry
    // them too, but the loop moves on before comparing them.
    Algorithm algorithm = Algorithm::Prehashed;
    std::string trustedComment = "liberacao:408 RADOvidadevoze";
  };
  // clang-format off
  const Case cases[] = {
      {"as minisign wrote it", signature, ""},
      {"the legacy form, minisign's own trusted comment", legacy, "", Algorithm::Legacy,
       lineOf(legacy, 2).substr(std::string("trusted comment: ").size())},
      {"blank lines after it, CR LF", signedfixtures::withCrLf(signature + "\n\n"), ""},
      {"without the last line end", signature.substr(0, signature.size() - 1), ""},
      {"empty", "", signatureError(1, t::kMissingLine)},
      {"no untrusted comment", joined({"comentario", lines[1], lines[2], lines[3]}),
       signatureError(1, t::kExpectedUntrustedComment)},
      {"the first line only", joined({lines[0]}), signatureError(2, t::kMissingLine)},
      {"the signature line garbled", joined({lines[0], lines[1].substr(0, 10) + "*" + lines[1].substr(11), lines[2], lines[3]}),
       signatureError(2, t::kBadSignatureBytes)},
      {"a key in place of the signature", joined({lines[0], lineOf(fixtureText("maker.pub"), 1), lines[2], lines[3]}),
       signatureError(2, t::kBadSignatureBytes)},
      {"an unknown algorithm", signedfixtures::withBase64DigitChanged(signature, 1, 2),
       signatureError(2, t::kUnknownAlgorithm)},
      {"cut after two lines", joined({lines[0], lines[1]}), signatureError(3, t::kMissingLine)},
      {"no trusted comment", joined({lines[0], lines[1], "comentario", lines[3]}),
       signatureError(3, t::kExpectedTrustedComment)},
      {"cut after three lines", joined({lines[0], lines[1], lines[2]}), signatureError(4, t::kMissingLine)},
      {"the global signature cut short", joined({lines[0], lines[1], lines[2], lines[3].substr(0, 40)}),
       signatureError(4, t::kBadGlobalSignature)},
      {"text after the global signature", joined({lines[0], lines[1], lines[2], lines[3], "", "mais"}),
       signatureError(6, t::kExtraText)},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const release::SignatureReading reading = release::readMinisignSignature(c.text);
    EXPECT_EQ(reading.error, c.error);
    // A signature must be there exactly when no error is expected. A mismatch ends the whole test
    // here, so the remaining rows are not run.
    ASSERT_EQ(reading.signature.has_value(), c.error.empty());
    if (!reading.signature) continue;
    EXPECT_EQ(reading.signature->algorithm, c.algorithm);
    // Both the prehashed and the legacy fixture are expected to carry the id of maker.pub, so one
    // id serves every row that is read.
    EXPECT_EQ(release::keyIdText(reading.signature->keyId), makerId);
    EXPECT_EQ(reading.signature->trustedComment, c.trustedComment);
  }
}

}  // namespace
