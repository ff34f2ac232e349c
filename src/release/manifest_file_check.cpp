#include "release/manifest_file_check.h"

#include <stdexcept>
#include <system_error>

#include "release/manifest_texts.h"
#include "sysutil/sha256.h"

namespace release {
namespace {

namespace t = manifest_texts;

ManifestFileCheck unreadable(const std::filesystem::path& hostFile) {
  const std::u8string name = hostFile.u8string();
  return {ManifestFileVerdict::Unreadable, t::kUnreadableFile + std::string(name.begin(), name.end())};
}

}  // namespace

ManifestFileCheck checkAgainstManifest(const std::filesystem::path& hostFile, const ManifestFile& entry) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(hostFile, error);
  if (error) return unreadable(hostFile);
  if (size != static_cast<std::uintmax_t>(entry.size)) {
    return {ManifestFileVerdict::WrongSize,
            t::kWrongSize + std::to_string(size) + t::kWrongSizeMiddle + std::to_string(entry.size) + t::kWrongSizeEnd};
  }
  std::string digest;
  try {
    digest = sysutil::sha256HexOfFile(hostFile);
  } catch (const std::runtime_error&) {
    return unreadable(hostFile);
  }
  if (!sysutil::sameSha256(digest, entry.sha256)) return {ManifestFileVerdict::WrongSha256, t::kWrongSha256};
  return {ManifestFileVerdict::Matches, {}};
}

}  // namespace release
