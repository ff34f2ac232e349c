// Putting a new version of a package in place so that the disk never holds
// less than one whole version, for the install from the release server and
// the one from a removable drive alike: the new version is built in a staging
// folder beside the target (same file system: 7-Zip extracts into it, or the
// drive's copy is copied into it), then the installed version is renamed
// aside, the new one renamed in, and the one aside deleted. The pending record
// (pending_replace.h) names the three places for as long as the replace runs.
//
// The install drives the steps in order and writes its own journal rows and
// error entries from the fault each step reports; `settle` then puts right
// whatever the steps left, in one way for both installs.
#pragma once

#include <string>

#include "sysutil/files.h"
#include "update/pending_replace.h"
#include "window/package_catalogue.h"

namespace update {

// Why a step of the replace did not do its part.
enum class ReplaceFault {
  None,
  NotRecorded,      // the pending record could not be written, or one not yet settled holds the target: see
                    // unrecordedReplaceEntry
  StagingInTheWay,  // a leftover in the staging place (a folder, a file, a link) could not go
  StagingNotMade,   // the staging folder could not be created
  AsideInTheWay,    // a leftover in the aside place could not go
  NotSetAside,      // the installed version could not be renamed aside
  NotMovedIn,       // the new version could not be renamed into the target's place
  OthersNotMerged,  // what else the staging folder holds could not all be moved beside the target
};

// What settling did with an installed version that was set aside while the new one did not get in.
struct PutBack {
  bool needed = false;  // a version was aside and the new one is not in
  bool done = false;    // it is back in the target's place
};

class PackageReplace {
 public:
  PackageReplace(const sysutil::Files& files, const window::PackageRecord& package);
  // Settles what was not settled yet: no step leaves the disk without a whole version.
  ~PackageReplace();
  PackageReplace(const PackageReplace&) = delete;
  PackageReplace& operator=(const PackageReplace&) = delete;

  const ReplacePlan& plan() const { return plan_; }

  // Writes the pending record (unless a replace not yet settled holds the
  // target) and leaves an empty staging folder (a leftover
  // of a run cut off is removed first: nothing is added to it). The new
  // version then goes to plan().newVersion().
  [[nodiscard]] ReplaceFault prepare();
  // The new version lies whole in the staging folder.
  bool newVersionStaged() const;
  // A leftover aside is removed, then the installed version (when there is one) renamed aside.
  [[nodiscard]] ReplaceFault setAside();
  // The new version takes the target's place in one rename; never writes over something there.
  [[nodiscard]] ReplaceFault moveIn();
  // What else the staging folder holds lands beside the target, as 7-Zip would have put it there.
  [[nodiscard]] ReplaceFault mergeOthers();

  // Once the steps are over, whatever happened: the version aside goes back
  // when the new one is not in, and goes when it is; the staging folder goes;
  // the record goes once nothing is left aside (what stays keeps it, and
  // start-up puts it right).
  PutBack settle();

 private:
  const sysutil::Files& files_;
  ReplacePlan plan_;
  std::string record_;  // the pending record written for this replace; empty until then
  bool setAside_ = false;
  bool movedIn_ = false;
  bool settled_ = false;
};

}  // namespace update
