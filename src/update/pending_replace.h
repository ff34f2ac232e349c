// The record of a package replace in progress (see package_replace.h): it
// names the target, its staging place and the place the installed version is
// set aside, for as long as the replace runs, so that a start-up after a
// replace that was cut off (the program killed, the machine down) can finish
// or undo it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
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

// The record of the replace in progress, one at a time: it is written whole
// under another name and renamed, so it is either there complete or not at all.
// False, writing nothing, when a record is already there: a replace that could
// not be settled keeps its record until start-up settles it.
[[nodiscard]] bool writePendingReplace(const sysutil::Files& files, const ReplacePlan& plan);
void dropPendingReplace(const sysutil::Files& files);
// The error entry of a replace whose record could not be written: the record of
// one not yet settled is in the way, or the record itself could not be written.
std::string unrecordedReplaceEntry(const sysutil::Files& files, const ReplacePlan& plan);
bool pendingReplaceRecorded(const sysutil::Files& files);

// What is in the record's place at start-up.
struct PendingReplace {
  std::optional<ReplacePlan> plan;  // a record this program could have written, for a safe target
  std::string refusal;              // otherwise why it is not acted on; empty when there is no record
  std::string namedTarget;          // the target the record names, as far as it could be read
};
// A record is acted on only when it has the writer's shape (the kind and three
// lines, each ended by LF) and its target passes the catalogue's safety check
// (`updaterProgram`: the updater's own file, in Windows form), with the
// staging and aside places that target's.
PendingReplace readPendingReplace(const sysutil::Files& files, std::string_view updaterProgram);

// At start-up, before anything touches the installation: a replace that was
// cut off is finished (the new version is in place: the one aside goes) or
// undone (only the one aside is there: it goes back), and its staging folder
// removed; the record goes only then. A record that is not acted on is kept
// aside under another name for a look, and nothing else is touched. Leaves the
// journal row (and an error entry when something is left to put right) for
// the next run in `rowsForNextRun`.
void recoverInterruptedReplace(const sysutil::Files& files, std::string_view updaterProgram,
                               std::vector<window::DeferredRow>& rowsForNextRun);

}  // namespace update
