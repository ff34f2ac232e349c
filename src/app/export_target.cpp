#include "app/export_target.h"

#include <filesystem>
#include <system_error>

#include "release/package_safety.h"
#include "window/installation_paths.h"
#include "window/installation_settings.h"

namespace app {

namespace fs = std::filesystem;

std::optional<std::string> updaterPlaceChosen(const sysutil::Files& files, std::string_view updaterProgram,
                                              const std::string& chosen) {
  std::error_code error;
  const fs::path file = sysutil::hostPathOfText(chosen);
  const fs::path absolute = fs::absolute(file, error);
  // As written, and with its folder as the file system resolves it, so that a
  // link to the installation's folder reaches it too.
  const fs::path resolvedFolder = fs::weakly_canonical(absolute.parent_path(), error);
  const release::OwnPlaces ownPlaces(updaterProgram);
  for (const fs::path& path : {absolute, error ? absolute : resolvedFolder / file.filename()}) {
    if (auto own = release::ownPlaceAt(files.drives().toWindows(path), ownPlaces)) return own;
  }

  // Another name of the same file (a hard link) would write over it all the same.
  const std::string ownFiles[] = {window::paths::kTerminalFile,    window::paths::kServerFile,
                                  window::kSettingsFile,           window::paths::kArchiverProgram,
                                  window::paths::kArchiverLibrary, std::string(updaterProgram)};
  for (const std::string& own : ownFiles) {
    try {
      if (fs::equivalent(file, files.hostPath(own), error) && !error) return own;
    } catch (const std::exception&) {
      // a path no host path can be made of is no file of this installation
    }
  }
  return std::nullopt;
}

}  // namespace app
