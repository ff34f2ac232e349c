// The rule chains that decide whether this installation needs a catalogue
// record, by its `Arquivo` name, the feature flags and what is installed.
// The first rule whose name test matches decides; a record no rule names is
// always needed.
#pragma once

#include "release/drive_sources.h"
#include "release/package_files.h"
#include "window/fields.h"
#include "window/package_catalogue.h"

namespace release {

// The chain of the install from the release server and of the background pre-download.
bool releaseServerChainAllows(const window::PackageRecord& record, const window::Fields& fields,
                              const PackageFiles& files);

struct DriveVerdict {
  bool eligible = true;
  DriveSource source = DriveSource::Main;  // the folder the deciding rule names
};

// The chain of the install from the removable drive, which also picks the
// record's source folder on the drive.
DriveVerdict removableDriveChain(const window::PackageRecord& record, const window::Fields& fields,
                                 const PackageFiles& files);

// The operator unticked the record in the selection dialog.
inline bool unticked(const window::PackageRecord& record) { return record.marcado == window::kFalse; }

// The whole decision of each package loop: the chain, then the operator's
// untick, then (in a run, not in the background pre-download) the stop request.
bool installFromReleaseServer(const window::PackageRecord& record, const window::Fields& fields,
                              const PackageFiles& files);
// A package the release server would have installed had the operator not stopped the run.
bool skippedByStop(const window::PackageRecord& record, const window::Fields& fields, const PackageFiles& files);
bool preDownload(const window::PackageRecord& record, const window::Fields& fields, const PackageFiles& files);
DriveVerdict installFromDrive(const window::PackageRecord& record, const window::Fields& fields,
                              const PackageFiles& files);

}  // namespace release
