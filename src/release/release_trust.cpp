#include "release/release_trust.h"

#include "release/manifest_file_check.h"
#include "release/trust_texts.h"

namespace release {

namespace t = trust_texts;

std::optional<std::string> ReleaseTrust::refusalOf(const std::filesystem::path& hostFile, std::string_view name) const {
  return refusalOf(hostFile, entry(name));
}

std::optional<std::string> ReleaseTrust::refusalOf(const std::filesystem::path& hostFile,
                                                   const ManifestFile* signedEntry) const {
  if (!verifying()) return std::nullopt;
  if (signedEntry == nullptr) return std::string(t::kNotListed);
  return refusalAgainst(hostFile, *signedEntry);
}

std::optional<std::string> ReleaseTrust::refusalAgainst(const std::filesystem::path& hostFile,
                                                        const ManifestFile& signedEntry) {
  const ManifestFileCheck check = checkAgainstManifest(hostFile, signedEntry);
  if (check.matches()) return std::nullopt;
  return check.message;
}

bool ReleaseTrust::allowsSql(std::string_view clientCode, std::string_view sqlText) const {
  return !manifest_ || manifest_->listsSqlText(clientCode, sqlText);
}

std::string releaseFileName(std::string_view url, std::string_view baseAddress) {
  while (!baseAddress.empty() && baseAddress.back() == '/') baseAddress.remove_suffix(1);
  if (baseAddress.empty() || url.size() <= baseAddress.size() + 1) return {};
  if (url.substr(0, baseAddress.size()) != baseAddress || url[baseAddress.size()] != '/') return {};
  return std::string(url.substr(baseAddress.size() + 1));
}

std::string refusedFileEntry(const std::string& where, const std::string& reason) {
  return t::kFileRefused + where + t::kFileRefusedReason + reason;
}

}  // namespace release
