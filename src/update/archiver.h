// The 7-Zip runs of an update: extracting the scripts archive, backing up an
// installed file or folder, extracting a package in its place. On Linux the
// distribution's 7-Zip runs with the same switches as the suite's 7zG.exe
// (`a`, `x`, `-aoa`, `-o`); the downloaded 7zG.exe itself is never executed
// there. On Windows the installation's own 7zG.exe runs (the program setting
// "atualizacao.descompactador" names another).
#pragma once

#include <string>
#include <vector>

#include "window/package_catalogue.h"
#include "window/window_state.h"

namespace update {

class Archiver {
 public:
  explicit Archiver(window::WindowState& state) : state_(state) {}

  // x "...\atualizacoes\Scripts.7z" -aoa -o"...\atualizacoes\"
  void extractScripts();
  // a "...\BackupAtualizacao\{Arquivo}" "{CaminhoLocal}" (a folder with its final separator)
  void backup(const window::PackageRecord& package);
  // x "...\atualizacoes\{Arquivo}" -aoa -o"{folder of CaminhoLocal}"
  void extract(const window::PackageRecord& package);

  // The arguments of each run, for the tests and the journal of a technician.
  std::vector<std::string> scriptsArguments() const;
  std::vector<std::string> backupArguments(const window::PackageRecord& package) const;
  std::vector<std::string> extractArguments(const window::PackageRecord& package) const;

 private:
  // Runs to its end while the window processes its messages. The exit code is
  // not read: callers judge by what exists afterwards. Throws
  // sysutil::CommandError when the archiver cannot be started or outlives its bound.
  void run(const std::vector<std::string>& arguments);
  std::string host(const std::string& windowsPath) const;

  window::WindowState& state_;
};

// The folder part of a Windows path, with its final backslash ("C:\a\b.exe" gives "C:\a\").
std::string folderOf(const std::string& windowsPath);

}  // namespace update
