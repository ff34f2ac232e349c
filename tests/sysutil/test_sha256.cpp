// SHA-256 digests against the published test vectors, from memory and from a file.
#include "sysutil/sha256.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "support/scratch_folder.h"

namespace {

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(sysutil::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sysutil::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A million bytes fill exactly 15,625 blocks of 64, so the padding needs a block of its own.
  EXPECT_EQ(sysutil::sha256Hex(std::string(1'000'000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, FileDigestIsTheDigestOfItsBytes) {
  const testsupport::ScratchFolder scratch;
  const auto file = scratch / "sha256.bin";
  std::string bytes(200'000, '\0');
  // The values run through 0 to 250 and repeat every 251 bytes (i = 9 gives 279 % 251 = 28), so
  // the data holds zero bytes and line breaks, and blocks read in the wrong order would change the
  // digest.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 251);
  // The temporary stream closes at the end of the statement, so every byte is in the file before
  // it is hashed.
  std::ofstream(file, std::ios::binary) << bytes;
  EXPECT_EQ(sysutil::sha256HexOfFile(file), sysutil::sha256Hex(bytes));
  std::filesystem::remove(file);
  EXPECT_THROW(sysutil::sha256HexOfFile(file), std::runtime_error);
}

TEST(Sha256, HexTextAndComparison) {
  const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  EXPECT_TRUE(sysutil::isSha256Hex(digest));
  EXPECT_TRUE(sysutil::isSha256Hex("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
  // Wrong lengths first, 63 and 65 digits; then the right length with one character that is not
  // hexadecimal.
  EXPECT_FALSE(sysutil::isSha256Hex(digest.substr(1)));
  EXPECT_FALSE(sysutil::isSha256Hex(digest + "0"));
  EXPECT_FALSE(sysutil::isSha256Hex("g" + digest.substr(1)));
  EXPECT_FALSE(sysutil::isSha256Hex(""));
  EXPECT_TRUE(sysutil::sameSha256(digest, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
  // Differs from the digest in its first digit only.
  EXPECT_FALSE(sysutil::sameSha256(digest, "ca7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  EXPECT_FALSE(sysutil::sameSha256(digest, ""));
}

}  // namespace
