// What one run trusts of its release. Without the maker's key the release is
// taken as the servers give it, as before the maker signed; with it, only what
// the maker's verified manifest lists, at its size and SHA-256, is used, run or
// installed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "release/release_manifest.h"

namespace release {

class ReleaseTrust {
 public:
  // No maker's key installed: nothing is checked.
  static ReleaseTrust unverified() { return ReleaseTrust(); }
  static ReleaseTrust verified(ReleaseManifest manifest) { return ReleaseTrust(std::move(manifest)); }

  bool verifying() const { return manifest_.has_value(); }
  // Zero when not verifying.
  std::int64_t releaseNumber() const { return manifest_ ? manifest_->releaseNumber() : 0; }

  // The entry of the file named so in the manifest; null when it is not listed
  // (and always when not verifying).
  const ManifestFile* entry(std::string_view name) const { return manifest_ ? manifest_->file(name) : nullptr; }

  // Why the file at `hostFile`, released as `name`, may not be taken: not
  // listed, another size or SHA-256. Nothing when it matches, or when not verifying.
  std::optional<std::string> refusalOf(const std::filesystem::path& hostFile, std::string_view name) const;
  // The same for a file whose entry was looked up already (null: not listed).
  std::optional<std::string> refusalOf(const std::filesystem::path& hostFile, const ManifestFile* signedEntry) const;
  // Why a file may not pass for the one its entry lists (another size or SHA-256); nothing when it matches.
  static std::optional<std::string> refusalAgainst(const std::filesystem::path& hostFile,
                                                   const ManifestFile& signedEntry);
  // Whether the portal's extra SQL for this client may run: listed, or not verifying.
  bool allowsSql(std::string_view clientCode, std::string_view sqlText) const;

 private:
  ReleaseTrust() = default;
  explicit ReleaseTrust(ReleaseManifest manifest) : manifest_(std::move(manifest)) {}

  std::optional<ReleaseManifest> manifest_;
};

// The name under which the manifest lists a file of the release server: its
// URL's path under the server's base address ("pacotes/Dravon.7z"). Empty when
// the URL is not under that address.
std::string releaseFileName(std::string_view url, std::string_view baseAddress);

// The words of a refused file's error entry.
std::string refusedFileEntry(const std::string& where, const std::string& reason);

}  // namespace release
