#include "release/release_manifest.h"

#include <charconv>

#include "release/manifest_texts.h"
#include "release/numbered_lines.h"
#include "release/release_number.h"
#include "sysutil/codepage.h"
#include "sysutil/sha256.h"
#include "sysutil/text_helpers.h"

namespace release {
namespace {

namespace t = manifest_texts;

constexpr std::string_view kHeader = "RADOvidadevoze manifesto 1";
constexpr std::string_view kBlanks = " \t";

std::string_view withoutBlanksAround(std::string_view line) {
  const std::size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

// The next blank-separated word of `rest`, which then starts after the blanks that follow it.
std::string_view nextWord(std::string_view& rest) {
  const std::size_t end = rest.find_first_of(kBlanks);
  const std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  const std::size_t next = rest.find_first_not_of(kBlanks);
  rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next);
  return word;
}

std::optional<std::int64_t> readSize(std::string_view digits) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::int64_t size = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return size;
}

// A path the release server's base address is followed by: relative, '/'
// between its parts, none of them empty, "." or "..", and nothing that would
// change what a URL made of it asks for.
bool isReleaseFileName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '\\' || c == '?' || c == '#') return false;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t end = name.find('/', start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// A client code of digits without its leading zeros; nothing when it is not digits.
std::optional<std::string> clientNumber(std::string_view code) {
  if (code.empty() || code.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const std::size_t first = code.find_first_not_of('0');
  return std::string(first == std::string_view::npos ? std::string_view("0") : code.substr(first));
}

}  // namespace

const ManifestFile* ReleaseManifest::file(std::string_view name) const {
  const auto found = fileIndex_.find(name);
  return found == fileIndex_.end() ? nullptr : &files_[found->second];
}

bool ReleaseManifest::listsSql(std::string_view clientCode, std::string_view sha256) const {
  const std::optional<std::string> client = clientNumber(clientCode);
  if (!client || !sysutil::isSha256Hex(sha256)) return false;
  return sqlDigests_.contains({*client, sysutil::lowerAscii(sha256)});
}

bool ReleaseManifest::listsSqlText(std::string_view clientCode, std::string_view sqlText) const {
  return listsSql(clientCode, sysutil::sha256Hex(sqlText));
}

ManifestReading readReleaseManifest(std::string_view text) {
  const std::vector<NumberedLine> lines = numberedLines(text);
  const auto malformed = [](int lineNumber, const char* reason) {
    return ManifestReading{std::nullopt, t::kBadManifestLine + std::to_string(lineNumber) + ": " + reason};
  };
  if (lines.empty() || withoutBlanksAround(lines[0].text) != kHeader) return malformed(1, t::kBadHeader);

  ReleaseManifest manifest;
  bool releaseGiven = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const int number = lines[i].number;
    std::string_view rest = withoutBlanksAround(lines[i].text);
    if (rest.empty() || rest.front() == '#') continue;
    if (!sysutil::isValidUtf8(rest)) return malformed(number, t::kNotUtf8);
    const std::string_view keyword = nextWord(rest);
    if (keyword == "liberacao") {
      const std::optional<std::int64_t> release = readReleaseNumber(nextWord(rest));
      if (!release || !rest.empty()) return malformed(number, t::kBadReleaseNumber);
      if (releaseGiven) return malformed(number, t::kRepeatedRelease);
      manifest.releaseNumber_ = *release;
      releaseGiven = true;
    } else if (keyword == "arquivo") {
      const std::string_view sizeText = nextWord(rest);
      const std::string_view digest = nextWord(rest);
      const std::string_view name = rest;
      if (name.empty()) return malformed(number, t::kBadFileLine);
      const std::optional<std::int64_t> size = readSize(sizeText);
      if (!size) return malformed(number, t::kBadSize);
      if (!sysutil::isSha256Hex(digest)) return malformed(number, t::kBadSha256);
      if (!isReleaseFileName(name)) return malformed(number, t::kBadFileName);
      if (manifest.fileIndex_.contains(name)) return malformed(number, t::kRepeatedFileName);
      manifest.fileIndex_.emplace(std::string(name), manifest.files_.size());
      manifest.files_.push_back({std::string(name), *size, sysutil::lowerAscii(digest)});
    } else if (keyword == "sql") {
      const std::string_view code = nextWord(rest);
      const std::string_view digest = nextWord(rest);
      if (digest.empty() || !rest.empty()) return malformed(number, t::kBadSqlLine);
      const std::optional<std::string> client = clientNumber(code);
      if (!client) return malformed(number, t::kBadClientCode);
      if (!sysutil::isSha256Hex(digest)) return malformed(number, t::kBadSha256);
      manifest.sqlDigests_.emplace(*client, sysutil::lowerAscii(digest));
    } else {
      return malformed(number, t::kUnknownLine);
    }
  }
  if (!releaseGiven) return {std::nullopt, t::kMissingRelease};
  return {std::move(manifest), {}};
}

}  // namespace release
