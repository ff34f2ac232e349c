// Windows path texts of the installation ("C:\VOZUzavevoz\Quelix\terminal.txt") to host
// paths and back, through a Wine-style dosdevices folder of drive links ("c:", "f:", ...).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sysutil {

// Where the running program sits, in Windows form.
struct ProgramLocation {
  std::string executable;  // "F:\Atualizador\RADOvidadevoze.exe"
  std::string folder;      // "F:\Atualizador\" (with the trailing backslash)
  std::string drive;       // "F:"
};

class DriveMap {
 public:
  // The folder whose entries "c:", "d:", ... are links to the folders that act as drives.
  explicit DriveMap(std::filesystem::path dosdevices);

  // The dosdevices folder named by UPDATER_DOSDEVICES, else $WINEPREFIX/dosdevices,
  // else ~/.wine/dosdevices.
  static std::filesystem::path dosdevicesFromEnvironment();
  static DriveMap fromEnvironment();

  const std::filesystem::path& dosdevices() const { return dosdevices_; }

  // True when the drive letter has an entry that leads to a folder.
  bool hasDrive(char letter) const;

  // The host path of a Windows path text. Letters of the drive are case-insensitive, '/'
  // and '\' both separate, "." and ".." are resolved in the text (never above the drive's
  // root). Each component takes the spelling found on disk when only its letter case
  // differs, as on Windows; from the first missing component on, the given spelling is
  // kept, so new files can be created. A drive without entry gives a path under the
  // missing entry, which does not exist. "\\server\share\..." maps under dosdevices/unc,
  // as in Wine, and ".." stops at the share. A text without drive is taken relative to
  // the current folder.
  // Throws std::invalid_argument for a text holding a NUL character.
  std::filesystem::path toHost(std::string_view windowsPath) const;

  // True when the drive (or the share of a "\\server\share" text) the text starts with
  // leads to a folder; for a text without drive, true.
  bool rootExists(std::string_view windowsPath) const;

  // True when the text names a drive's (or share's) root itself, such as "C:\".
  bool isRoot(std::string_view windowsPath) const;

  // The Windows form of a host path: the drive whose folder is the longest leading part
  // of the path, else "Z:" followed by the absolute path with backslashes, as Wine does.
  std::string toWindows(const std::filesystem::path& hostPath) const;

  // The program's own file, folder and drive in Windows form, from its host path.
  ProgramLocation programLocation(const std::filesystem::path& executable) const;

 private:
  struct SplitPath {
    std::filesystem::path root;  // the drive's entry, the share's folder or the current folder
    std::vector<std::string> components;
  };
  SplitPath split(std::string_view windowsPath) const;
  std::filesystem::path driveEntry(char letter) const;

  std::filesystem::path dosdevices_;
};

// The host path of the running program (the target of /proc/self/exe).
std::filesystem::path runningExecutable();

// True when two file names are the same name for Windows (letter case ignored).
bool sameFileName(std::string_view left, std::string_view right);

}  // namespace sysutil
