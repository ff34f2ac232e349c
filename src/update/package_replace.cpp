#include "update/package_replace.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "journal/journal_row.h"
#include "update/package_install_texts.h"

namespace update {
namespace {

namespace t = install_texts;

std::string nameOf(const std::string& windowsPath) {
  const auto separator = windowsPath.find_last_of("\\/");
  return separator == std::string::npos ? windowsPath : windowsPath.substr(separator + 1);
}

bool present(const sysutil::Files& files, const std::string& path) {
  return files.fileExists(path) || files.directoryExists(path);
}

}  // namespace

ReplacePlan ReplacePlan::of(const window::PackageRecord& package) {
  return {package.ExePasta, package.CaminhoLocal, package.CaminhoLocal + t::kStagingSuffix,
          package.CaminhoLocal + t::kAsideSuffix};
}

std::string ReplacePlan::newVersion() const { return staging + "\\" + nameOf(target); }

bool writePendingReplace(const sysutil::Files& files, const ReplacePlan& plan) {
  const auto record = files.hostPath(kPendingReplaceRecord);
  auto written = record;
  written += ".novo";
  {
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out << plan.ExePasta.text() << '\n' << plan.target << '\n' << plan.staging << '\n' << plan.aside << '\n';
    out.flush();
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::rename(written, record, error);
  return !error;
}

std::optional<ReplacePlan> readPendingReplace(const sysutil::Files& files) {
  std::ifstream in(files.hostPath(kPendingReplaceRecord), std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() < 4) return std::nullopt;
  ReplacePlan plan{lines[0], lines[1], lines[2], lines[3]};
  // Only what this program would have written is acted on.
  if (plan.target.empty() || plan.staging != plan.target + t::kStagingSuffix ||
      plan.aside != plan.target + t::kAsideSuffix) {
    return std::nullopt;
  }
  return plan;
}

void dropPendingReplace(const sysutil::Files& files) {
  std::error_code error;
  std::filesystem::remove(files.hostPath(kPendingReplaceRecord), error);
}

bool removeEntry(const sysutil::Files& files, const std::string& path) {
  if (files.directoryExists(path)) return files.deleteTree(path);
  if (!files.fileExists(path)) return true;
  return files.deleteFile(path) || files.ForceDeleteFile(path);
}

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

void recoverInterruptedReplace(const sysutil::Files& files, std::vector<window::DeferredRow>& rowsForNextRun) {
  const auto plan = readPendingReplace(files);
  if (!plan) return;
  const bool targetThere = plan->targetIsFile() ? files.fileExists(plan->target) : files.directoryExists(plan->target);
  const bool asideThere = present(files, plan->aside);

  std::string outcome;
  bool putRight = true;
  if (asideThere && !targetThere) {
    // Cut off between the two renames: the installed version goes back.
    putRight = files.moveFile(plan->aside, plan->target, false);
    outcome = t::kRecoveredPrevious;
  } else if (asideThere) {
    // The new version is in place; only the old one aside was left.
    putRight = removeEntry(files, plan->aside);
    outcome = t::kRecoveredNew;
  } else {
    outcome = t::kRecoveredUntouched;
  }
  putRight = removeEntry(files, plan->staging) && putRight;
  if (putRight) dropPendingReplace(files);

  window::DeferredRow row{std::string(journal::tipo::atencao),
                          t::kRecoveredAction + plan->target,
                          outcome,
                          std::string(putRight ? journal::situacao::Sucesso : journal::situacao::Falha),
                          {}};
  if (!putRight) row.errorEntry = t::kCannotRecover + plan->target;
  rowsForNextRun.push_back(row);
}

}  // namespace update
