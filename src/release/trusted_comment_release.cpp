#include "release/trusted_comment_release.h"

#include "release/release_number.h"

namespace release {

std::optional<std::int64_t> releaseNamedByTrustedComment(std::string_view trustedComment) {
  constexpr std::string_view kBlanks = " \t";
  constexpr std::string_view kToken = "liberacao:";
  std::optional<std::int64_t> named;
  std::size_t start = trustedComment.find_first_not_of(kBlanks);
  while (start != std::string_view::npos) {
    const std::size_t end = trustedComment.find_first_of(kBlanks, start);
    const std::string_view token = trustedComment.substr(start, end == std::string_view::npos ? end : end - start);
    if (token.starts_with(kToken)) {
      const std::optional<std::int64_t> number = readReleaseNumber(token.substr(kToken.size()));
      if (!number || (named && *named != *number)) return std::nullopt;
      named = number;
    }
    start = trustedComment.find_first_not_of(kBlanks, end == std::string_view::npos ? trustedComment.size() : end);
  }
  return named;
}

bool trustedCommentNamesRelease(std::string_view trustedComment, std::int64_t releaseNumber) {
  const std::optional<std::int64_t> named = releaseNamedByTrustedComment(trustedComment);
  return named && *named == releaseNumber;
}

}  // namespace release
