// How far the body of one transfer may grow before it is cut: the download
// limit of the updater's settings file, and never past the free space of the
// disk the body is written to, less a margin left for the system and for the
// backup and extraction that follow a package's download.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "window/installation_settings.h"

namespace release {

inline constexpr std::int64_t kFreeSpaceMargin = std::int64_t{256} * 1024 * 1024;

struct TransferBound {
  enum class Source { DownloadLimit, FreeSpace, SignedSize };
  std::int64_t bytes = 0;
  Source source = Source::DownloadLimit;
};

// The bound of a body written into `hostFolder`. When the free space of its
// disk cannot be read, the download limit alone bounds it.
TransferBound transferBound(const window::InstallationSettings& settings, const std::filesystem::path& hostFolder);

// `bound`, or the size the maker's signed manifest gives the file when that is
// smaller: a body is never read past what the maker released.
TransferBound withSignedSize(const TransferBound& bound, std::int64_t signedSize);

// The operator's words for a body that passed `bound`.
std::string boundPassedText(const TransferBound& bound);

}  // namespace release
