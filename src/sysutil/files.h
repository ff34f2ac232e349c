// The file operations of the update logic on Windows path texts, through one drive map,
// with the outcomes Windows gives: a read-only file or one a running program holds
// cannot be deleted or overwritten. None throws; each says whether it succeeded.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "sysutil/drive_map.h"
#include "sysutil/message_pump.h"

namespace sysutil {

class Files {
 public:
  explicit Files(DriveMap drives);

  const DriveMap& drives() const { return drives_; }

  // The host path of a Windows path text (see DriveMap::toHost).
  std::filesystem::path hostPath(std::string_view windowsPath) const;
  // The same as UTF-8 text, for a program's command line.
  std::string hostPathText(std::string_view windowsPath) const;

  // A file (not a folder), following links.
  [[nodiscard]] bool fileExists(std::string_view path) const;
  [[nodiscard]] bool directoryExists(std::string_view path) const;

  // Creates the folder and every missing parent. True when the folder exists afterwards.
  // Nothing is created on a drive that has no entry.
  [[nodiscard]] bool forceDirectories(std::string_view path) const;

  // Deletes one file (a link itself, not its target). False when it is missing, a folder,
  // read-only, held open or run by a process, or its folder forbids it.
  [[nodiscard]] bool deleteFile(std::string_view path) const;

  // Deletes a folder with all its contents, read-only files included; links inside are
  // removed, never followed. True when the folder existed and is gone; a file held by a
  // process stays, and with it the folder. A drive's root is never deleted.
  [[nodiscard]] bool deleteTree(std::string_view path) const;

  // Anything at the path: a file, a folder or a link (not followed, so a dangling link counts).
  [[nodiscard]] bool entryExists(std::string_view path) const;

  // Removes whatever is at the path: a file (read-only too), a link (itself, never what it
  // names, dangling or not) or a folder with its contents. True when nothing is left there,
  // including when nothing was there. For leftovers of a run that was cut off.
  [[nodiscard]] bool removeEntry(std::string_view path) const;

  // Renames a file or a folder within its drive, in one step: whoever looks sees it
  // under one name or the other. A target that exists makes it fail unless
  // `replaceExisting` and both are files; a read-only or held target is never replaced,
  // and a held file, or a folder holding one, is not moved.
  [[nodiscard]] bool moveFile(std::string_view source, std::string_view target, bool replaceExisting) const;

  // Copies one file with its contents, read-only state and modification time. With
  // `failIfExists` an existing target makes it fail; otherwise a read-only or held
  // target does. The target's folder must exist.
  [[nodiscard]] bool copyFile(std::string_view source, std::string_view target, bool failIfExists) const;

  // Copies a folder's whole contents into the target folder, created with its parents
  // when missing; files already there are replaced. True when everything was copied.
  [[nodiscard]] bool copyTree(std::string_view source, std::string_view target) const;

  // Windows' read-only attribute: a file without any write permission.
  [[nodiscard]] bool isReadOnly(std::string_view path) const;
  [[nodiscard]] bool setReadOnly(std::string_view path, bool readOnly) const;

  // Clears the read-only state (following a link), then deletes the file.
  // True when the file was deleted.
  [[nodiscard]] bool ForceDeleteFile(std::string_view FileName) const;

 private:
  DriveMap drives_;
};

// A path of this machine given as UTF-8 text, as a dialog or a command line gives
// it ("/home/..." here, "C:\..." on Windows), for the file operations of the standard library.
std::filesystem::path hostPathOfText(std::string_view utf8);

// Empties the current user's Internet cache before a download, so that no stale copy
// of a package is served. Linux has no WinInet cache and the HTTP client keeps none,
// so there is nothing to empty: it does nothing. On Windows the first use of the cache
// loads and opens it, which takes long enough to be seen: the window is served meanwhile.
void DeleteIECache(const ProcessMessages& processMessages = {});

}  // namespace sysutil
