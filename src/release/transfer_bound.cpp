/*
 * Computes how many bytes a transfer may write and remembers which limit decided it, so that the
 * message for a body that passed the bound can name the cause. The smallest of download limit,
 * usable free space and signed size wins, and a tie keeps the bound already held.
 */
#include "release/transfer_bound.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "release/transfer_texts.h"

namespace release {
namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;

}  // namespace

TransferBound transferBound(const window::InstallationSettings& settings, const std::filesystem::path& hostFolder) {
  // Widened to 64 bits before multiplying: 2048 MB is already 2^31 bytes, too much for a 32-bit
  // int.
  const TransferBound byLimit{std::int64_t{settings.transferLimitMegabytes} * kMegabyte,
                              TransferBound::Source::DownloadLimit};
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(hostFolder, error);
  if (error) return byLimit;
  const auto available =
      static_cast<std::int64_t>(std::min<std::uintmax_t>(space.available, std::numeric_limits<std::int64_t>::max()));
  // With a limit of 500 MB and 600 MB free, 344 MB remain usable and free space decides. Below the
  // margin the bound is 0, not negative.
  const std::int64_t usable = std::max<std::int64_t>(0, available - kFreeSpaceMargin);
  if (usable >= byLimit.bytes) return byLimit;
  return {usable, TransferBound::Source::FreeSpace};
}

TransferBound withSignedSize(const TransferBound& bound, std::int64_t signedSize) {
  if (signedSize >= bound.bytes) return bound;
  return {signedSize, TransferBound::Source::SignedSize};
}

std::string boundPassedText(const TransferBound& bound) {
  if (bound.source == TransferBound::Source::SignedSize) {
    return texts::kOverSignedSize + std::to_string(bound.bytes) + texts::kOverSignedSizeEnd;
  }
  // Rounds down to whole megabytes.
  const std::string megabytes = std::to_string(bound.bytes / kMegabyte);
  if (bound.source == TransferBound::Source::FreeSpace) {
    return texts::kOverFreeSpace + megabytes + texts::kOverFreeSpaceEnd;
  }
  return texts::kOverDownloadLimit + megabytes + texts::kOverDownloadLimitEnd;
}

}  // namespace release
