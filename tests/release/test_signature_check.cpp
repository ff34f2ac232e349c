// Signatures made by the real minisign tool verified by the updater: whatever
// was changed in the file, its signature or the keys, only the maker's own
// signature of the very content passes, and the verdict says what failed. On
// Linux, minisign itself verifies every case too and must agree.
#include "release/signature_check.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "release/minisign_keys.h"
#include "release/signature_texts.h"
#include "signed_fixtures.h"

#ifndef _WIN32
#include "sysutil/command.h"
#endif

namespace release {

// Verdicts by name in the failures' messages.
void PrintTo(SignatureVerdict verdict, std::ostream* out) {
  // The index is the enumerator's numeric value, so the names have to stand in the order of the
  // enumerators: value 3 prints "BadFileSignature". A verdict added to the enum needs its name at
  // the same place here, or the lookup reads past the end of the array.
  static constexpr const char* kNames[] = {"Verified",          "Malformed",         "UnknownKey",
                                           "BadFileSignature",  "BadTrustedComment", "UnreadableFile",
                                           "LegacyFileTooLarge"};
  *out << kNames[static_cast<int>(verdict)];
}

}  // namespace release

namespace {

using release::SignatureVerdict;
using signedfixtures::fixtureText;

// One row of the table below. The three file names are fixtures that are read anew for each case,
// so a change made for one row never reaches the next.
struct SignedCase {
  const char* what;
  const char* keyFile;
  const char* file;
  const char* signature;
  // Changes the content and the signature text before they are verified; may be empty.
  std::function<void(std::string& content, std::string& signature)> change;
  // Both the check from disk and the check in memory must give this verdict. The minisign tool is
  // asked only whether it is Verified or not.
  SignatureVerdict expected;
  // Null leaves the comment's wording open; the two checks must still return the same one.
  const char* trustedComment = nullptr;  // when verified, if the case names it
};

// A key file that cannot be read throws instead of giving an empty list. Otherwise the cases would
// run without keys and their verdicts would say nothing about the signatures.
std::vector<release::MinisignKey> keysOf(const char* keyFile) {
  const release::KeyFileReading reading = release::readMinisignKeys(fixtureText(keyFile));
  if (!reading.error.empty()) throw std::runtime_error(reading.error);
  return reading.keys;
}

#ifndef _WIN32
// Whether minisign verifies the signature with one of the keys of the key file
// (it reads only the first key of a file, so each is given on its own line).
bool minisignVerifies(const std::string& keyFileText, const std::filesystem::path& file,
                      const std::filesystem::path& signature) {
  // Walks the text line by line. On a last line without a line feed, find gives npos; the count
  // passed to substr is then far too large, which substr cuts to the end of the text, and start
  // moves to the size, which ends the loop.
  std::size_t start = 0;
  while (start < keyFileText.size()) {
    const std::size_t end = keyFileText.find('\n', start);
    std::string line = keyFileText.substr(start, end - start);
    start = end == std::string::npos ? keyFileText.size() : end + 1;
    // The -P option takes the base64 key itself, so comment lines and blank lines must not reach
    // it.
    if (line.empty() || line.starts_with("untrusted comment:")) continue;
    sysutil::ProgramRun run;
    run.silent = true;
    // Exit status 0 means this key verified the file, and one such key is enough. Any other result
    // moves on to the next key, which is how the maker's key is reached when it stands second in
    // both.pub.
    if (sysutil::runProgram({"minisign", "-V", "-q", "-P", line, "-x", signature.string(), "-m", file.string()}, run) ==
        0) {
      return true;
    }
  }
  // Reached when each key was refused, and also when the text holds no key line.
  return false;
}
#endif

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as it would match at every position
// without end. When it does not occur, the text stays as it was. Callers put "\n" before "RU" to
// tie the match to the start of a line, so the same letters inside the base64 are left alone.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

TEST(SignatureCheck, OnlyTheMakersSignatureOfTheVeryContentPasses) {
  using signedfixtures::withBase64DigitChanged;
  // Lines of a signature: 0 untrusted comment, 1 signature (algorithm, key id,
  // signature), 2 trusted comment, 3 global signature. A signature line starts
  // "RU" ("ED", the default) or "RW" ("Ed", legacy); its base64 digit 5 stands
  // for a byte of the key id, digit 40 for one of the signature.
  // clang-format off
  const SignedCase cases[] = {
      {"the default (prehashed) signature", "maker.pub", "Dravon.7z", "Dravon.7z.minisig", {},
       SignatureVerdict::Verified, "liberacao:408 RADOvidadevoze"},
      {"the legacy signature (minisign -l)", "maker.pub", "Dravon.7z", "Dravon.7z.legacy.minisig", {},
       SignatureVerdict::Verified},
      {"an empty file", "maker.pub", "Vazio.txt", "Vazio.txt.minisig", {}, SignatureVerdict::Verified},
      {"the signed manifest", "maker.pub", "Manifesto.txt", "Manifesto.txt.minisig", {},
       SignatureVerdict::Verified, "liberacao:408 RADOvidadevoze"},
      {"a signature saved with CR LF", "maker.pub", "Dravon.7z", "Dravon.7z.minisig",
       [](std::string&, std::string& s) { s = signedfixtures::withCrLf(s); }, SignatureVerdict::Verified},
      {"two keys: the maker's, second", "both.pub", "Dravon.7z", "Dravon.7z.minisig", {}, SignatureVerdict::Verified},
      {"two keys: the other, first", "both.pub", "Dravon.7z", "Dravon.7z.other.minisig", {},
       SignatureVerdict::Verified},
      {"a signature by another key", "maker.pub", "Dravon.7z", "Dravon.7z.other.minisig", {},
       SignatureVerdict::UnknownKey},
      {"a changed byte in the file", "maker.pub", "Dravon.7z", "Dravon.7z.minisig",
       [](std::string& c, std::string&) { c[150000] ^= 0x01; }, SignatureVerdict::BadFileSignature},
      {"a changed byte in the file, legacy", "maker.pub", "Dravon.7z", "Dravon.7z.legacy.minisig",
       [](std::string& c, std::string&) { c[150000] ^= 0x01; }, SignatureVerdict::BadFileSignature},
      {"a changed byte in the manifest", "maker.pub", "Manifesto.txt", "Manifesto.txt.minisig",
       [](std::string& c, std::string&) { replaceAll(c, "liberacao 408", "liberacao 409"); },
       SignatureVerdict::BadFileSignature},
      {"the file cut by its last byte", "maker.pub", "Dravon.7z", "Dravon.7z.minisig",
       [](std::string& c, std::string&) { c.pop_back(); }, SignatureVerdict::BadFileSignature},
      {"a byte more at the end of the file", "maker.pub", "Dravon.7z", "Dravon.7z.minisig",
       [](std::string& c, std::string&) { c += '\0'; }, SignatureVerdict::BadFileSignature},
      {"the file emptied", "maker.pub", "Dravon.7z", "Dravon.7z.minisig",
       [](std::string& c, std::string&) { c.clear(); }, SignatureVerdict::BadFileSignature},
      {"another file's signature", "maker.pub", "Dravon.7z", "Vazio.txt.minisig", {},
       SignatureVerdict::BadFileSignature},
      {"a changed byte of the signature", "maker.pub", "Dravon.7z", "Dravon.7z.minisig",
       [](std::string&, std::string& s) { s = withBase64DigitChanged(s, 1, 40); }, SignatureVerdict::BadFileSignature},
      {"the prehashed signature marked legacy", "maker.pub", "Dravon.7z", "Dravon.7z.minisig",
       [](std::string&, std::string& s) { replaceAll(s, "\nRU", "\nRW"); }, SignatureVerdict::BadFileSignature},
      {"a changed byte of the key id", "maker.pub", "Dravon.7z", "Dravon.7z.minisig",
       [](std::string&, std::string& s) { s = withBase64DigitChanged(s, 1, 5); }, SignatureVerdict::UnknownKey},
      {"a changed trusted comment", "maker.pub", "Dravon.7z", "Dravon.7z.minisig",
       [](std::string&, std::string& s) { replaceAll(s, "liberacao:408", "liberacao:409"); },
       SignatureVerdict::BadTrustedComment},
      {"another release's trusted comment on the manifest", "maker.pub", "Manifesto.txt", "Manifesto.txt.minisig",
       [](std::string&, std::string& s) { replaceAll(s, "liberacao:408", "liberacao:999"); },
       SignatureVerdict::BadTrustedComment},
      {"a changed byte of the global signature", "maker.pub", "Dravon.7z", "Dravon.7z.minisig",
       [](std::string&, std::string& s) { s = withBase64DigitChanged(s, 3, 40); },
       SignatureVerdict::BadTrustedComment},
      {"a garbled signature line", "maker.pub", "Dravon.7z", "Dravon.7z.minisig",
       [](std::string&, std::string& s) { replaceAll(s, "\nRU", "\nR!"); }, SignatureVerdict::Malformed},
      {"a signature cut after two lines", "maker.pub", "Dravon.7z", "Dravon.7z.minisig",
       [](std::string&, std::string& s) { s.resize(s.find('\n', s.find('\n') + 1) + 1); },
       SignatureVerdict::Malformed},
      {"an empty signature", "maker.pub", "Dravon.7z", "Dravon.7z.minisig",
       [](std::string&, std::string& s) { s.clear(); }, SignatureVerdict::Malformed},
  };
  // clang-format on
  for (const SignedCase& c : cases) {
    // Puts the row's description into each failure message, since all rows share the same
    // assertions.
    SCOPED_TRACE(c.what);
    std::string content = fixtureText(c.file);
    std::string signature = fixtureText(c.signature);
    // Rows with {} hold an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (c.change) c.change(content, signature);
    const std::vector<release::MinisignKey> keys = keysOf(c.keyFile);

    signedfixtures::CaseFolder folder;
    // The content is written after the change, so the file on disk and the string in memory hold
    // the same bytes and the two checks can be compared.
    signedfixtures::writeBytes(folder / "content", content);
    const release::SignatureCheck ofFile = release::verifySignedFile(folder / "content", signature, keys);
    const release::SignatureCheck ofText = release::verifySignedText(content, signature, keys);
    EXPECT_EQ(ofFile.verdict, c.expected) << ofFile.message;
    EXPECT_EQ(ofText.verdict, c.expected) << ofText.message;
    if (c.expected == SignatureVerdict::Verified) {
      // The message is for failures only: empty when verified, filled for every other verdict.
      EXPECT_TRUE(ofFile.message.empty());
      if (c.trustedComment != nullptr) {
        EXPECT_EQ(ofFile.trustedComment, c.trustedComment);
      }
      // Holds also for verified rows that name no comment, such as the legacy signature, so
      // reading from disk or from memory makes no difference.
      EXPECT_EQ(ofText.trustedComment, ofFile.trustedComment);
    } else {
      EXPECT_FALSE(ofFile.message.empty());
      EXPECT_TRUE(ofFile.trustedComment.empty()) << "an unverified trusted comment must not be handed on";
    }
#ifndef _WIN32
    // The updater's checks take the signature as text, but minisign reads it from a file, so the
    // changed text is written out for it.
    signedfixtures::writeBytes(folder / "content.minisig", signature);
    // minisign gets the raw text of the key file, not the keys parsed by the updater, so a mistake
    // in that parsing would show as a disagreement. UnknownKey, Malformed and the other failures
    // all count as a plain "no" here.
    EXPECT_EQ(minisignVerifies(fixtureText(c.keyFile), folder / "content", folder / "content.minisig"),
              c.expected == SignatureVerdict::Verified)
        << "minisign disagrees";
#endif
  }
}

// Looks at the messages, where the table above compares verdicts: the first names the key id, the
// second the file.
TEST(SignatureCheck, SaysWhichKeyAndWhichFileItCouldNotUse) {
  const std::vector<release::MinisignKey> makerKeys = keysOf("maker.pub");
  const release::SignatureCheck unknown =
      release::verifySignedText(fixtureText("Dravon.7z"), fixtureText("Dravon.7z.other.minisig"), makerKeys);
  // The first line of a minisign public key file ends with the key id as 16 hex digits, the eight
  // bytes of the id. Skipping the fixed words before it leaves the id that the message must show.
  const std::string otherId =
      fixtureText("other.pub").substr(std::string("untrusted comment: minisign public key ").size(), 16);
  // Compared whole, so the id has to be the last thing in the message, written with the same
  // digits and letter case as in the key file.
  EXPECT_EQ(unknown.message, std::string(release::signature_texts::kUnknownKey) + otherId);

  signedfixtures::CaseFolder folder;
  // Nothing was written into this folder. The signature is well formed and its key is known, so
  // the missing file is the only thing left to fail.
  const release::SignatureCheck missing =
      release::verifySignedFile(folder / "Dravon.7z", fixtureText("Dravon.7z.minisig"), makerKeys);
  EXPECT_EQ(missing.verdict, SignatureVerdict::UnreadableFile);
  EXPECT_NE(missing.message.find("Dravon.7z"), std::string::npos) << missing.message;
}

// A legacy signature covers the content itself and not a hash of it, so the whole file has to be
// in memory to be verified; hence the size limit, which this test passes by one byte.
TEST(SignatureCheck, ALegacySignatureOfAFileTooLargeToReadWholeIsRefusedUnread) {
  signedfixtures::CaseFolder folder;
  const std::filesystem::path large = folder / "Grande.7z";
  // resize_file works only on a file that exists, so an empty one is created first.
  signedfixtures::writeBytes(large, "");
  std::filesystem::resize_file(large, release::kLegacyFileLimit + 1);  // sparse: no disk used
  // The signature belongs to other content. Had the file been read and verified, the verdict would
  // be BadFileSignature, so LegacyFileTooLarge shows that the size was judged first.
  const release::SignatureCheck check =
      release::verifySignedFile(large, fixtureText("Dravon.7z.legacy.minisig"), keysOf("maker.pub"));
  EXPECT_EQ(check.verdict, SignatureVerdict::LegacyFileTooLarge);
  // The size is written out here, so a change of kLegacyFileLimit or of its message has to be
  // repeated in this line.
  EXPECT_NE(check.message.find("64 MB"), std::string::npos) << check.message;
}

}  // namespace
