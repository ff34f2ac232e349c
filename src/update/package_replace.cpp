#include "update/package_replace.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "update/package_paths.h"

namespace update {
namespace {

// Moves every file below `source` into `target`, creating folders and replacing
// files already there (what `x -aoa` into `target` would have written). True
// when all of it was moved.
bool mergeInto(const sysutil::Files& files, const std::string& source, const std::string& target) {
  bool complete = true;
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(files.hostPath(source), error), end; !error && it != end;
       it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  for (const std::string& name : names) {
    const std::string from = source + "\\" + name;
    const std::string to = target + "\\" + name;
    if (files.directoryExists(from) && files.directoryExists(to)) {
      complete = mergeInto(files, from, to) && complete;
    } else {
      complete = files.moveFile(from, to, true) && complete;
    }
  }
  return complete && !error;
}

}  // namespace

PackageReplace::PackageReplace(const sysutil::Files& files, const window::PackageRecord& package)
    : files_(files), plan_(ReplacePlan::of(package)) {}

PackageReplace::~PackageReplace() {
  if (settled_) return;
  try {
    static_cast<void>(settle());
  } catch (const std::exception&) {
    // what is left keeps the record, and start-up puts it right
  }
}

ReplaceFault PackageReplace::prepare() {
  const auto record = writePendingReplace(files_, plan_);
  if (!record) return ReplaceFault::NotRecorded;
  record_ = *record;
  if (!files_.removeEntry(plan_.staging)) return ReplaceFault::StagingInTheWay;
  if (!files_.forceDirectories(plan_.staging)) return ReplaceFault::StagingNotMade;
  return ReplaceFault::None;
}

bool PackageReplace::newVersionStaged() const {
  return plan_.targetIsFile() ? files_.fileExists(plan_.newVersion()) : files_.directoryExists(plan_.newVersion());
}

ReplaceFault PackageReplace::setAside() {
  if (!files_.removeEntry(plan_.aside)) return ReplaceFault::AsideInTheWay;
  if (!files_.entryExists(plan_.target)) return ReplaceFault::None;  // nothing installed yet
  setAside_ = files_.moveFile(plan_.target, plan_.aside, false);
  // A rename is done when it returns: the target's place is free now, or it is not.
  if (!setAside_ || files_.entryExists(plan_.target)) return ReplaceFault::NotSetAside;
  return ReplaceFault::None;
}

ReplaceFault PackageReplace::moveIn() {
  movedIn_ = files_.moveFile(plan_.newVersion(), plan_.target, false);
  return movedIn_ ? ReplaceFault::None : ReplaceFault::NotMovedIn;
}

ReplaceFault PackageReplace::mergeOthers() {
  std::string folder = folderOf(plan_.target);
  if (!folder.empty()) folder.pop_back();  // its final backslash
  return mergeInto(files_, plan_.staging, folder) ? ReplaceFault::None : ReplaceFault::OthersNotMerged;
}

PutBack PackageReplace::settle() {
  settled_ = true;
  PutBack putBack;
  if (record_.empty()) return putBack;  // nothing was touched
  if (movedIn_) {
    // What stays aside keeps the pending record, and start-up removes it.
    static_cast<void>(files_.removeEntry(plan_.aside));
  } else if (setAside_ && files_.entryExists(plan_.aside)) {
    putBack.needed = true;
    putBack.done = !files_.entryExists(plan_.target) && files_.moveFile(plan_.aside, plan_.target, false);
  }
  // What stays keeps the record, which holds back this target alone until start-up puts it right.
  if (files_.removeEntry(plan_.staging) && !files_.entryExists(plan_.aside)) dropPendingReplace(files_, record_);
  return putBack;
}

}  // namespace update
