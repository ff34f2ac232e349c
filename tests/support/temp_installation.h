// A throw-away installation tree behind its own Wine-style dosdevices folder
// (<root>/dosdevices/c: -> ../drive_c, more drives on request), removed at the end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/scratch_folder.h"
#include "sysutil/drive_map.h"
#include "sysutil/files.h"

namespace testsupport {

class TempInstallation {
 public:
  // Creates the tree with drive C: and an empty "C:\VOZUzavevoz\Quelix\".
  TempInstallation();
  TempInstallation(const TempInstallation&) = delete;
  TempInstallation& operator=(const TempInstallation&) = delete;

  const std::filesystem::path& root() const { return folder_.path(); }
  std::filesystem::path dosdevices() const { return folder_ / "dosdevices"; }

  // Adds drive `letter` as the new folder <root>/drive_<letter> and returns that folder.
  std::filesystem::path addDrive(char letter);
  // Adds drive `letter` as a link to an existing host folder.
  void addDriveLink(char letter, const std::filesystem::path& target);
  // The folder drive `letter` leads to, as made by the constructor or addDrive.
  std::filesystem::path driveFolder(char letter) const;

  sysutil::DriveMap driveMap() const { return sysutil::DriveMap(dosdevices()); }
  sysutil::Files files() const { return sysutil::Files(driveMap()); }
  std::filesystem::path hostPath(std::string_view windowsPath) const;

  // Writes the bytes into the file of the Windows path, creating its folders.
  std::filesystem::path writeFile(std::string_view windowsPath, std::string_view bytes);
  // The file's bytes; empty when it cannot be read.
  std::string readFile(std::string_view windowsPath) const;
  std::filesystem::path createFolder(std::string_view windowsPath);

 private:
  ScratchFolder folder_;
};

}  // namespace testsupport
