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
  // The folder as the file system resolves it, so a link to the installation's folder reaches it.
  fs::path folder = fs::weakly_canonical(fs::absolute(file, error).parent_path(), error);
  if (error) folder = fs::absolute(file, error).parent_path();
  const std::string windowsForm = files.drives().toWindows(folder / file.filename());
  const release::OwnPlaces ownPlaces(updaterProgram);
  if (auto own = release::ownPlaceAt(windowsForm, ownPlaces)) return own;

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
