// The reference the run is measured against: the same transfers with curl,
// the same 7-Zip calls and the same scripts through the mariadb client, each
// tool started on its own and timed, one after the other.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "release_material.h"

namespace updatebench {

// Wall seconds of each tool, and the processor seconds its processes used.
struct ReferenceTimes {
  double transfers = 0;  // curl -s -o FILE URL
  double archiver = 0;   // 7zz a / 7zz x
  double scripts = 0;    // mariadb < scripts
  double transfersCpu = 0;
  double archiverCpu = 0;
  double scriptsCpu = 0;
  double sum() const { return transfers + archiver + scripts; }
};

struct ReferenceDatabase {
  unsigned port = 0;
  std::string rootPassword;
  std::string schema;  // an empty schema of its own: the scripts create their tables there
};

// Works in `folder` (made empty first); `url` gives the web server's address of
// a path under ReleaseMaterial::www(). Throws std::runtime_error when a tool fails.
ReferenceTimes runReference(const ReleaseMaterial& material, const std::function<std::string(const std::string&)>& url,
                            const std::filesystem::path& folder, const ReferenceDatabase& database);

}  // namespace updatebench
