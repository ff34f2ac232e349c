// Putting a new version of a package in place so that the disk never holds
// less than one whole version: 7-Zip extracts into a staging folder beside the
// target (same file system), then the installed version is renamed aside, the
// new one renamed in, and the one aside deleted. A record in the backup folder
// names the three places for as long as the replace runs, so a start-up after
// a replace that was cut off (the program killed, the machine down) can finish
// or undo it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sysutil/files.h"
#include "window/deferred_row.h"
#include "window/package_catalogue.h"

namespace update {

struct ReplacePlan {
  window::ExePastaField ExePasta;  // "Exe": the target is a file; otherwise a folder
  std::string target;              // CaminhoLocal
  std::string staging;             // target + ".atualizando", a folder 7-Zip extracts into
  std::string aside;               // target + ".anterior", the installed version during the swap

  static ReplacePlan of(const window::PackageRecord& package);
  // Where the extracted new version lies: staging + "\" + the target's own name.
  std::string newVersion() const;
  bool targetIsFile() const { return ExePasta.is(window::PackageKind::Exe); }
};

// "C:\VOZUzavevoz\Quelix\BackupAtualizacao\SubstituicaoPendente.txt"
inline constexpr const char* kPendingReplaceRecord =
    "C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\SubstituicaoPendente.txt";

// The record of the replace in progress. Written whole under another name and
// renamed, so it is either there complete or not at all.
[[nodiscard]] bool writePendingReplace(const sysutil::Files& files, const ReplacePlan& plan);
std::optional<ReplacePlan> readPendingReplace(const sysutil::Files& files);
void dropPendingReplace(const sysutil::Files& files);

// Deletes a file or a folder with its contents. True when it is gone.
[[nodiscard]] bool removeEntry(const sysutil::Files& files, const std::string& path);

// Moves every file below `source` into `target`, creating folders and replacing
// files already there (what `x -aoa` into `target` would have written). True
// when all of it was moved.
[[nodiscard]] bool mergeInto(const sysutil::Files& files, const std::string& source, const std::string& target);

// At start-up, before anything touches the installation: a replace that was
// cut off is finished (the new version is in place: the one aside goes) or
// undone (only the one aside is there: it goes back), and its staging folder
// removed. Leaves the journal row (and an error entry when it could not be
// put right) for the next run in `rowsForNextRun`.
void recoverInterruptedReplace(const sysutil::Files& files, std::vector<window::DeferredRow>& rowsForNextRun);

}  // namespace update
