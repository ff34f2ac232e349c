// Puts the installed version of a package back from the backup its install
// just wrote, when the install removed it and could not put the new one in
// its place: the backup archive extracted into the folder of CaminhoLocal.
#pragma once

#include <string>
#include <vector>

#include "window/package_catalogue.h"
#include "window/window_state.h"

namespace update {

class BackupRestore {
 public:
  explicit BackupRestore(window::WindowState& state) : state_(state) {}

  // Runs to its end while the window processes its messages; the caller judges
  // by what exists afterwards. Throws sysutil::CommandError when the archiver
  // cannot be started or outlives its bound.
  void restore(const window::PackageRecord& package);

  // x "...\BackupAtualizacao\{Arquivo}" -aoa -o"{folder of CaminhoLocal}"
  std::vector<std::string> arguments(const window::PackageRecord& package) const;

 private:
  window::WindowState& state_;
};

}  // namespace update
