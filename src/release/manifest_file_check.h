// Whether a fetched file is the one the signed manifest lists: its size first,
// then its SHA-256.
#pragma once

#include <filesystem>
#include <string>

#include "release/release_manifest.h"

namespace release {

enum class ManifestFileVerdict { Matches, WrongSize, WrongSha256, Unreadable };

struct ManifestFileCheck {
  ManifestFileVerdict verdict = ManifestFileVerdict::Unreadable;
  std::string message;  // the operator's words; empty when it matches
  bool matches() const { return verdict == ManifestFileVerdict::Matches; }
};

ManifestFileCheck checkAgainstManifest(const std::filesystem::path& hostFile, const ManifestFile& entry);

}  // namespace release
