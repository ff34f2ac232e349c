#include "update/pending_replace.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "journal/journal_row.h"
#include "release/package_safety.h"
#include "sysutil/file_bytes.h"
#include "update/package_paths.h"
#include "update/package_install_texts.h"

namespace update {
namespace {

namespace t = install_texts;

// A record not acted on is kept for a look under a name of its own; the
// first free one of "SubstituicaoPendente.recusado.txt", "...recusado2.txt", ...
std::optional<std::string> keepRecordAside(const sysutil::Files& files) {
  constexpr int kKeptRecords = 100;
  const std::string folder = std::string(window::paths::kBackupFolder) + "\\";
  for (int number = 1; number <= kKeptRecords; ++number) {
    const std::string kept =
        folder + t::kRecordKeptName + (number == 1 ? std::string() : std::to_string(number)) + ".txt";
    if (files.entryExists(kept)) continue;
    if (files.moveFile(kPendingReplaceRecord, kept, false)) return kept;
    return std::nullopt;
  }
  return std::nullopt;
}

window::DeferredRow refusedRecordRow(const sysutil::Files& files, const PendingReplace& found) {
  const auto kept = keepRecordAside(files);
  const std::string place = kept ? *kept : std::string(kPendingReplaceRecord);
  window::DeferredRow row{std::string(journal::tipo::atencao),
                          t::kRecordRefusedAction + found.namedTarget,
                          (kept ? t::kRecordKeptAt : t::kRecordNotKept) + place,
                          std::string(journal::situacao::Falha),
                          {}};
  row.errorEntry = t::kRecordRefusedEntry + found.refusal + t::kRecordRefusedEntryPlace + place;
  return row;
}

}  // namespace

ReplacePlan ReplacePlan::of(const window::PackageRecord& package) {
  return {package.ExePasta, package.CaminhoLocal, package.CaminhoLocal + t::kStagingSuffix,
          package.CaminhoLocal + t::kAsideSuffix};
}

std::string ReplacePlan::newVersion() const { return staging + "\\" + fileNamePart(target); }

bool pendingReplaceRecorded(const sysutil::Files& files) { return files.entryExists(kPendingReplaceRecord); }

bool writePendingReplace(const sysutil::Files& files, const ReplacePlan& plan) {
  if (pendingReplaceRecorded(files)) return false;
  const std::string text = plan.ExePasta.text() + '\n' + plan.target + '\n' + plan.staging + '\n' + plan.aside + '\n';
  return sysutil::replaceFileWhole(files.hostPath(kPendingReplaceRecord), text);
}

std::string unrecordedReplaceEntry(const sysutil::Files& files, const ReplacePlan& plan) {
  if (pendingReplaceRecorded(files)) {
    return t::kReplaceStillPending + std::string(kPendingReplaceRecord) + t::kReplaceStillPendingPackage + plan.target;
  }
  return t::kCannotRecord + std::string(kPendingReplaceRecord);
}

void dropPendingReplace(const sysutil::Files& files) {
  std::error_code error;
  std::filesystem::remove(files.hostPath(kPendingReplaceRecord), error);
}

PendingReplace readPendingReplace(const sysutil::Files& files, std::string_view updaterProgram) {
  if (!pendingReplaceRecorded(files)) return {};
  constexpr std::size_t kLongestRecord = 4 * 1024;  // four paths of at most a few hundred characters
  std::string text;
  {
    std::ifstream in(files.hostPath(kPendingReplaceRecord), std::ios::binary);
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
  const PendingReplace found = readPendingReplace(files, updaterProgram);
  if (!found.plan) {
    if (!found.refusal.empty()) rowsForNextRun.push_back(refusedRecordRow(files, found));
    return;
  }
  const ReplacePlan& plan = *found.plan;
  const bool targetThere = plan.targetIsFile() ? files.fileExists(plan.target) : files.directoryExists(plan.target);
  const bool asideThere = files.entryExists(plan.aside);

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
  // Until the installation is as it must be, the record stays for the next start.
  if (putRight) dropPendingReplace(files);

  window::DeferredRow row{std::string(journal::tipo::atencao),
                          t::kRecoveredAction + plan.target,
                          outcome,
                          std::string(putRight ? journal::situacao::Sucesso : journal::situacao::Falha),
                          {}};
  if (!putRight) row.errorEntry = t::kCannotRecover + plan.target;
  rowsForNextRun.push_back(row);
}

}  // namespace update
