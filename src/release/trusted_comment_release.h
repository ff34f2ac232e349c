// The release number named in the trusted comment of the manifest's signature
// (the maker signs with `-t "liberacao:408 ..."`): the signature binds the
// comment, so an old signed manifest cannot pass for a newer release.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace release {

// The number of the token "liberacao:<N>" among the comment's blank-separated
// tokens. Nothing when no token names a release, when one names it with
// something else than a positive number, or when two name different ones.
std::optional<std::int64_t> releaseNamedByTrustedComment(std::string_view trustedComment);

// True when the comment names exactly `releaseNumber`.
bool trustedCommentNamesRelease(std::string_view trustedComment, std::int64_t releaseNumber);

}  // namespace release
