#include "update/pending_replace.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "journal/journal_row.h"
#include "release/package_safety.h"
#include "sysutil/file_bytes.h"
#include "sysutil/text_helpers.h"
#include "update/package_paths.h"
#include "update/package_install_texts.h"
#include "window/installation_paths.h"

namespace update {
namespace {

namespace t = install_texts;

constexpr int kMostRecords = 100;  // records of replaces not settled, records kept aside

std::string backupFolder() { return std::string(window::paths::kBackupFolder) + "\\"; }

// "SubstituicaoPendente.txt", then "SubstituicaoPendente2.txt", ...
std::string recordName(int number) {
  return backupFolder() + t::kRecordName + (number == 1 ? std::string() : std::to_string(number)) + ".txt";
}

// A record not acted on is kept for a look under a name of its own; the
// first free one of "SubstituicaoPendente.recusado.txt", "...recusado2.txt", ...
std::optional<std::string> keepRecordAside(const sysutil::Files& files, const std::string& record) {
  for (int number = 1; number <= kMostRecords; ++number) {
    const std::string kept =
        backupFolder() + t::kRecordKeptName + (number == 1 ? std::string() : std::to_string(number)) + ".txt";
    if (files.entryExists(kept)) continue;
    if (files.moveFile(record, kept, false)) return kept;
    return std::nullopt;
  }
  return std::nullopt;
}

window::DeferredRow refusedRecordRow(const sysutil::Files& files, const std::string& record,
                                     const PendingReplace& found) {
  const auto kept = keepRecordAside(files, record);
  const std::string place = kept ? *kept : record;
  window::DeferredRow row{std::string(journal::tipo::atencao),
                          t::kRecordRefusedAction + found.namedTarget,
                          (kept ? t::kRecordKeptAt : t::kRecordNotKept) + place,
                          std::string(journal::situacao::Falha),
                          {}};
  row.errorEntry = t::kRecordRefusedEntry + found.refusal + t::kRecordRefusedEntryPlace + place;
  return row;
}

// The targets were read as Windows reads them (the safety check refuses any
// other spelling), so letter case is all that may tell two texts of one place apart.
// Either separator may have been written.
std::string comparable(const std::string& place) {
  std::string text = sysutil::lowerAscii(place);
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

bool sameOrInside(const std::string& inner, const std::string& outer) {
  const std::string a = comparable(inner);
  const std::string b = comparable(outer);
  return a == b || (a.size() > b.size() && a.compare(0, b.size(), b) == 0 && a[b.size()] == '\\');
}

// The record of ours, not yet settled, whose target is, holds or lies inside this one.
std::optional<std::string> recordInTheWay(const sysutil::Files& files, const ReplacePlan& plan) {
  for (const std::string& record : pendingReplaceRecords(files)) {
    // Its target passed the safety check at start-up; only its shape is read again here.
    const PendingReplace found = readPendingReplace(files, record, "");
    if (!found.plan) continue;  // not ours: start-up keeps it aside
    if (sameOrInside(plan.target, found.plan->target) || sameOrInside(found.plan->target, plan.target)) return record;
  }
  return std::nullopt;
}

bool ofTheRecordsKind(const sysutil::Files& files, const ReplacePlan& plan, const std::string& place) {
  return plan.targetIsFile() ? files.fileExists(place) : files.directoryExists(place);
}

void recoverOne(const sysutil::Files& files, const std::string& record, std::string_view updaterProgram,
                std::vector<window::DeferredRow>& rowsForNextRun) {
  PendingReplace found = readPendingReplace(files, record, updaterProgram);
  if (!found.plan) {
    if (!found.refusal.empty()) rowsForNextRun.push_back(refusedRecordRow(files, record, found));
    return;
  }
  const ReplacePlan& plan = *found.plan;
  const bool asideThere = files.entryExists(plan.aside);
  // This program sets aside only what it puts back in the target's place: the
  // installed version, of the record's kind. Anything else there is not its doing.
  if (asideThere && !ofTheRecordsKind(files, plan, plan.aside)) {
    found.refusal = t::kRecordDoesNotMatchDisk;
    rowsForNextRun.push_back(refusedRecordRow(files, record, found));
    return;
  }
  const bool targetThere = ofTheRecordsKind(files, plan, plan.target);

  std::string outcome;
  bool putRight = true;
  if (asideThere && !targetThere) {
    // Cut off between the two renames: the installed version goes back.
    putRight = files.moveFile(plan.aside, plan.target, false);
    outcome = t::kRecoveredPrevious;
  } else if (asideThere) {
    // The new version is in place; only the old one aside was left.
    putRight = files.removeEntry(plan.aside);
    outcome = t::kRecoveredNew;
  } else {
    outcome = t::kRecoveredUntouched;
  }
  putRight = files.removeEntry(plan.staging) && putRight;
  // Until the installation is as it must be, the record stays for the next start;
  // meanwhile it holds back only its own target.
  if (putRight) dropPendingReplace(files, record);

  window::DeferredRow row{std::string(journal::tipo::atencao),
                          t::kRecoveredAction + plan.target,
                          outcome,
                          std::string(putRight ? journal::situacao::Sucesso : journal::situacao::Falha),
                          {}};
  if (!putRight) row.errorEntry = t::kCannotRecover + plan.target;
  rowsForNextRun.push_back(row);
}

}  // namespace

ReplacePlan ReplacePlan::of(const window::PackageRecord& package) {
  return {package.ExePasta, package.CaminhoLocal, package.CaminhoLocal + t::kStagingSuffix,
          package.CaminhoLocal + t::kAsideSuffix};
}

std::string ReplacePlan::newVersion() const { return staging + "\\" + fileNamePart(target); }

std::vector<std::string> pendingReplaceRecords(const sysutil::Files& files) {
  std::vector<std::string> records;
  for (int number = 1; number <= kMostRecords; ++number) {
    const std::string record = recordName(number);
    if (files.entryExists(record)) records.push_back(record);
  }
  return records;
}

std::optional<std::string> writePendingReplace(const sysutil::Files& files, const ReplacePlan& plan) {
  if (recordInTheWay(files, plan)) return std::nullopt;
  const std::string text = plan.ExePasta.text() + '\n' + plan.target + '\n' + plan.staging + '\n' + plan.aside + '\n';
  for (int number = 1; number <= kMostRecords; ++number) {
    const std::string record = recordName(number);
    if (files.entryExists(record)) continue;
    if (sysutil::replaceFileWhole(files.hostPath(record), text)) return record;
    return std::nullopt;
  }
  return std::nullopt;
}

std::string unrecordedReplaceEntry(const sysutil::Files& files, const ReplacePlan& plan) {
  if (const auto record = recordInTheWay(files, plan)) {
    return t::kReplaceStillPending + *record + t::kReplaceStillPendingPackage + plan.target;
  }
  for (int number = 1; number <= kMostRecords; ++number) {
    if (!files.entryExists(recordName(number))) return t::kCannotRecord + recordName(number);
  }
  return t::kCannotRecord + std::string(kPendingReplaceRecord);
}

void dropPendingReplace(const sysutil::Files& files, const std::string& record) {
  std::error_code error;
  std::filesystem::remove(files.hostPath(record), error);
}

PendingReplace readPendingReplace(const sysutil::Files& files, const std::string& record,
                                  std::string_view updaterProgram) {
  if (!files.entryExists(record)) return {};
  constexpr std::size_t kLongestRecord = 4 * 1024;  // four paths of at most a few hundred characters
  std::string text;
  {
    std::ifstream in(files.hostPath(record), std::ios::binary);
    if (in) {
      text.resize(kLongestRecord + 1);
      in.read(text.data(), static_cast<std::streamsize>(text.size()));
      text.resize(static_cast<std::size_t>(in.gcount()));
      if (in.bad()) return {std::nullopt, t::kRecordUnreadable, {}};
    } else {
      return {std::nullopt, t::kRecordUnreadable, {}};
    }
  }
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  const bool shaped = text.size() <= kLongestRecord && !text.empty() && text.back() == '\n' && lines.size() == 4 &&
                      std::none_of(text.begin(), text.end(), [](char c) {
                        return c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7f);
                      });
  const std::string namedTarget = lines.size() > 1 ? release::printableText(lines[1]) : std::string();
  if (!shaped || !window::ExePastaField(lines[0]).kind()) return {std::nullopt, t::kRecordMalformed, namedTarget};
  ReplacePlan plan{lines[0], lines[1], lines[2], lines[3]};
  if (plan.staging != plan.target + t::kStagingSuffix || plan.aside != plan.target + t::kAsideSuffix) {
    return {std::nullopt, t::kRecordPlacesMismatch, namedTarget};
  }
  for (const std::string* place : {&plan.target, &plan.staging, &plan.aside}) {
    if (auto problem = release::targetProblem(*place, updaterProgram)) return {std::nullopt, *problem, namedTarget};
  }
  return {plan, {}, namedTarget};
}

void recoverInterruptedReplace(const sysutil::Files& files, std::string_view updaterProgram,
                               std::vector<window::DeferredRow>& rowsForNextRun) {
  for (const std::string& record : pendingReplaceRecords(files)) {
    recoverOne(files, record, updaterProgram, rowsForNextRun);
  }
}

}  // namespace update
