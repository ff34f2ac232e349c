// Where a package's archive is stored and backed up, and whether its target is
// installed: the names every install step tests and shows.
#pragma once

#include <string>

#include "sysutil/files.h"
#include "sysutil/text_helpers.h"
#include "window/installation_paths.h"
#include "window/package_catalogue.h"

namespace update {

// "C:\VOZUzavevoz\Quelix\atualizacoes\" + Arquivo
inline std::string storedArchive(const window::PackageRecord& package) {
  return window::paths::kDownloadFolder + package.Arquivo;
}

// "C:\VOZUzavevoz\Quelix\BackupAtualizacao\" + Arquivo
inline std::string backupArchive(const window::PackageRecord& package) {
  return std::string(window::paths::kBackupFolder) + "\\" + package.Arquivo;
}

// The target is one file ("Exe"); otherwise it is a folder.
inline bool targetIsFile(const window::PackageRecord& package) { return package.ExePasta.is(window::PackageKind::Exe); }

// The last component of a Windows path ("C:\a\b.exe" gives "b.exe").
using sysutil::fileNamePart;

// The folder part of a Windows path, with its final backslash ("C:\a\b.exe" gives "C:\a\").
inline std::string folderOf(const std::string& windowsPath) {
  const auto separator = windowsPath.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : windowsPath.substr(0, separator + 1);
}

// What the package row names: the program's file name, or the whole folder.
inline std::string packageName(const window::PackageRecord& package) {
  return targetIsFile(package) ? fileNamePart(package.CaminhoLocal) : package.CaminhoLocal;
}

// `ValidaExePasta`: the file of an "Exe" package or the folder of a "Pasta" package is there.
inline bool targetPresent(const sysutil::Files& files, const window::PackageRecord& package) {
  if (package.ExePasta.is(window::PackageKind::Exe)) return files.fileExists(package.CaminhoLocal);
  if (package.ExePasta.is(window::PackageKind::Pasta)) return files.directoryExists(package.CaminhoLocal);
  return false;
}

}  // namespace update
