// Whether a catalogue record may be installed at all. A record read from the
// portal is outside input, and its texts decide which file or folder is
// deleted, where an archive is stored and extracted, and what is downloaded.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/package_catalogue.h"

namespace release {

// "http://host..." or "https://host..." (the scheme in any letter case), with a
// host and without blanks or control characters.
bool isHttpUrl(std::string_view text);

// The updater's own folders and files (backups, downloads, logs, Temp,
// "terminal.txt", "servidor.txt", the settings file, the archiver and the
// updater's own file in Windows form), each read as Windows reads it and in its
// long form. Reading the long forms asks the file system once per place, so a
// walk through a catalogue reads them once, not once per record.
class OwnPlaces {
 public:
  explicit OwnPlaces(std::string_view updaterProgram);
  ~OwnPlaces();
  OwnPlaces(const OwnPlaces&) = delete;
  OwnPlaces& operator=(const OwnPlaces&) = delete;

  struct Place;
  const std::vector<Place>& places() const { return places_; }

 private:
  std::vector<Place> places_;
};

// Nothing when the record may be installed; otherwise the reason, for the
// operator. A record may be installed when `Arquivo` is a bare file name and
// no device's, `ExePasta` is exactly "Exe" or "Pasta", `CaminhoLocal` lies
// strictly inside "C:\VOZUzavevoz\Quelix\" or "C:\xampp\htdocs\" and neither is, holds nor
// lies inside one of the updater's own folders and files (backups,
// downloads, logs, Temp, "terminal.txt", "servidor.txt", the settings file,
// the archiver and `updaterProgram`, the updater's own file in Windows form),
// `CaminhoRemoto` is an http or https address and `Sha256`, when given, is 64
// hexadecimal digits.
// The target is read as Windows reads it: either separator, any letter case,
// "." and ".." resolved, and trailing dots and blanks of every component
// dropped (so "Quelix\.. \x.exe" climbs). A target whose text differs from
// what Windows reads is refused even when that reading is allowed, because
// this host's file operations would not drop them. So is a target Windows
// reads as something else than a file of that folder: a device name in any
// component ("NUL", "com1.txt"), a stream ("Quelix.exe:x", "x::$DATA"), a
// share or a path of the device namespace ("\\server\...", "\\?\...",
// "\\.\...", "\??\..."). The target and the updater's own places are
// compared in their long form (sysutil::longPathName), so a short name such
// as "BACKUP~1" reaches the folder it names.
std::optional<std::string> packageRecordProblem(const window::PackageRecord& record, std::string_view updaterProgram);
std::optional<std::string> packageRecordProblem(const window::PackageRecord& record, const OwnPlaces& ownPlaces);

// The target part of the check alone (`CaminhoLocal`: inside the installation,
// none of the updater's own places, as Windows reads it), for a place this
// program names itself, such as the target of a replace it recorded.
std::optional<std::string> targetProblem(std::string_view CaminhoLocal, std::string_view updaterProgram);

// The same check without `CaminhoRemoto`, for a record copied from the
// installation drive rather than downloaded.
std::optional<std::string> localRecordProblem(const window::PackageRecord& record, std::string_view updaterProgram);
std::optional<std::string> localRecordProblem(const window::PackageRecord& record, const OwnPlaces& ownPlaces);

// The one of the updater's own folders and files (as OwnPlaces names it) that
// a path is, holds or lies inside, read as Windows reads it and in its long
// form; nothing for any other path, or one that is no path on a drive.
std::optional<std::string> ownPlaceAt(std::string_view windowsPath, const OwnPlaces& ownPlaces);

// Outside text as it may be shown: control characters as "?".
std::string printableText(std::string_view text);

// The error-list text of a refused record, naming it.
std::string refusedPackageMessage(const window::PackageRecord& record, const std::string& problem);

}  // namespace release
