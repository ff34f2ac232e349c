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

// "C:\VOZUzavevoz\Quelix\BackupAtualizacao\SubstituicaoPendente.txt": the first
// record's name; the records of replaces not yet settled keep theirs, and a new
// one takes the first free name of "SubstituicaoPendente2.txt", "...3.txt", ...
inline constexpr const char* kPendingReplaceRecord =
    "C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\SubstituicaoPendente.txt";

// The records on disk, the first name first, then by number.
std::vector<std::string> pendingReplaceRecords(const sysutil::Files& files);

// One record for each replace in progress or not yet settled: it is written
// whole under another name and renamed, so it is either there complete or not
// at all. Its name, or nothing when it could not be written or when a record of
// ours not yet settled names a target that is, holds or lies inside this one's:
// that replace keeps its target until start-up settles it, the others go on.
[[nodiscard]] std::optional<std::string> writePendingReplace(const sysutil::Files& files, const ReplacePlan& plan);
void dropPendingReplace(const sysutil::Files& files, const std::string& record);
// The error entry of a replace whose record could not be written: the record of
// one not yet settled is in the way, or the record itself could not be written.
std::string unrecordedReplaceEntry(const sysutil::Files& files, const ReplacePlan& plan);

// What is in a record's place at start-up.
struct PendingReplace {
  std::optional<ReplacePlan> plan;  // a record this program could have written, for a safe target
  std::string refusal;              // otherwise why it is not acted on; empty when there is no record
  std::string namedTarget;          // the target the record names, as far as it could be read
};
// A record is acted on only when it has the writer's shape (the kind and three
// lines, each ended by LF) and its target passes the catalogue's safety check
// (`updaterProgram`: the updater's own file, in Windows form), with the
// staging and aside places that target's.
PendingReplace readPendingReplace(const sysutil::Files& files, const std::string& record,
                                  std::string_view updaterProgram);

// At start-up, before anything touches the installation, for every record: a
// replace that was cut off is finished (the new version is in place: the one
// aside goes) or undone (only the one aside is there: it goes back), and its
// staging folder removed; its record goes only then, and one that cannot be
// settled now stays for the next start, holding back only its own target. A
// record that is not acted on, or whose version aside is not of the kind it
// names (this program never left such a thing), is kept aside under another
// name for a look, and nothing else is touched. Leaves the journal rows (and
// an error entry when something is left to put right) for the next run in
// `rowsForNextRun`.
void recoverInterruptedReplace(const sysutil::Files& files, std::string_view updaterProgram,
                               std::vector<window::DeferredRow>& rowsForNextRun);

}  // namespace update
