// The release manifest the maker signs: the release number, the size and
// SHA-256 of every file the release server offers, and the SHA-256 of each
// extra SQL text released for a client.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace release {

struct ManifestFile {
  std::string name;  // the path under the release server's base address, e.g. "pacotes/Dravon.7z"
  std::int64_t size = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

struct ManifestReading;

class ReleaseManifest {
 public:
  std::int64_t releaseNumber() const { return releaseNumber_; }
  const std::vector<ManifestFile>& files() const { return files_; }

  // The entry of the file of that name (names compare exactly); nullptr when none.
  const ManifestFile* file(std::string_view name) const;

  // True when the manifest lists `sha256` (either letter case) for that client;
  // client codes compare as numbers ("7" and "007" are one client).
  bool listsSql(std::string_view clientCode, std::string_view sha256) const;
  // The same for the SQL text itself, whose bytes are digested as given.
  bool listsSqlText(std::string_view clientCode, std::string_view sqlText) const;

 private:
  friend ManifestReading readReleaseManifest(std::string_view text);

  std::int64_t releaseNumber_ = 0;
  std::vector<ManifestFile> files_;
  std::map<std::string, std::size_t, std::less<>> fileIndex_;
  std::set<std::pair<std::string, std::string>> sqlDigests_;  // client code without leading zeros, digest
};

struct ManifestReading {
  std::optional<ReleaseManifest> manifest;
  std::string error;  // the operator's words, naming the line, when the text is malformed; empty otherwise
};

// The text: lines ending with LF or CR LF, UTF-8.
//   RADOvidadevoze manifesto 1          the first line, as written
//   liberacao <N>                       the release number, exactly once
//   arquivo <size> <sha256> <name>      name: the rest of the line, each name once
//   sql <client code> <sha256>          as many as released
// Blank lines and lines starting with '#' are ignored; blanks around a line are
// not part of it. Anything else makes the whole manifest malformed.
ManifestReading readReleaseManifest(std::string_view text);

}  // namespace release
