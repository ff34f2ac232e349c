// The maker's side of a signed release, for the tests: a key pair made by the
// real minisign tool, the manifest of what the release offers, and its
// signature made by the same tool with the release in its trusted comment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace testsupport {

class ReleaseSigner {
 public:
  // A new key pair without a password; throws std::runtime_error when minisign fails.
  ReleaseSigner();

  // The public key file's text, as the maker gives it to the installations.
  std::string publicKey() const;

  // The manifest's lines.
  static std::string header(std::int64_t release);
  static std::string fileLine(const std::string& name, const std::string& bytes);
  static std::string sqlLine(const std::string& clientCode, const std::string& sqlText);

  // The .minisig text of `content` signed with this key, `trustedComment` bound to it.
  std::string sign(const std::string& content, const std::string& trustedComment) const;
  // The trusted comment that names the release, as the maker writes it.
  static std::string releaseComment(std::int64_t release);

 private:
  ScratchFolder folder_{"updater-signer"};
};

}  // namespace testsupport
