/*
 * Builds 7-Zip command lines, runs them and turns a failure into one line of text. Both
 * extractions go through extractChecked, which lists the archive and has refusedEntry judge the
 * listing before the real run; a backup goes straight to run. Paths reach the archiver in their
 * host form, while messages carry the Windows form.
 */
#include "update/archiver.h"

#include "sysutil/command.h"
#include "update/archive_entries.h"
#include "update/archive_texts.h"
#include "update/package_paths.h"
#include "window/installation_paths.h"

namespace update {

// Builds the message line by line: "ERROR: a\r\n\n  b\n" becomes "7-Zip: ERROR: a - b", and output
// of nothing but blanks with exit code 2 becomes "7-Zip: terminou com o código 2".
std::string archiverMessage(const std::string& errorOutput, int exitCode, const std::string& hostArchive,
                            const std::string& windowsArchive) {
  std::string message;
  std::size_t at = 0;
  while (at <= errorOutput.size()) {
    auto end = errorOutput.find('\n', at);
    if (end == std::string::npos) end = errorOutput.size();
    std::string line = errorOutput.substr(at, end - at);
    // After the last line this lands past the size, which ends the loop even when the text has no
    // final line break.
    at = end + 1;
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    // An empty search text would match at every position, so it is skipped.
    if (!hostArchive.empty()) {
      // The search resumes behind the inserted path; otherwise a Windows path that contains the
      // host path would be replaced again and again.
      for (auto found = line.find(hostArchive); found != std::string::npos;
           found = line.find(hostArchive, found + windowsArchive.size())) {
        line.replace(found, hostArchive.size(), windowsArchive);
      }
    }
    if (!message.empty()) message += " - ";
    message += line;
  }
  if (message.empty()) message = archive_texts::kExitedWithCode + std::to_string(exitCode);
  return archive_texts::kArchiverLabel + message;
}

std::string Archiver::host(const std::string& windowsPath) const { return files_.hostPathText(windowsPath); }

std::vector<std::string> Archiver::scriptsArguments(const std::string& folder) const {
  return {settings_.archiverProgram, "x", host(window::paths::kScriptsArchive), "-aoa", "-o" + host(folder) + "/"};
}

std::vector<std::string> Archiver::backupArguments(const window::PackageRecord& package,
                                                   const std::string& backupArchive) const {
  std::string target = host(package.CaminhoLocal);
  // Only the Exe kind is a single file; other kinds name a folder and get the final separator.
  if (!package.ExePasta.is(window::PackageKind::Exe)) target += "/";
  // The type is named: the archive may be written under a name without ".7z".
  return {settings_.archiverProgram, "a", "-t7z", host(backupArchive), target};
}

std::vector<std::string> Archiver::extractArguments(const window::PackageRecord& package,
                                                    const std::string& folder) const {
  return {settings_.archiverProgram, "x", host(storedArchive(package)), "-aoa", "-o" + host(folder) + "/"};
}

std::vector<std::string> Archiver::listArguments(const std::string& archive) const {
  return {settings_.archiverProgram, "l", "-slt", "-ba", host(archive)};
}

ArchiverOutcome Archiver::extractScripts(const std::string& folder) {
  return extractChecked(scriptsArguments(folder), window::paths::kScriptsArchive);
}

ArchiverOutcome Archiver::backup(const window::PackageRecord& package, const std::string& backupArchive) {
  return run(backupArguments(package, backupArchive), backupArchive);
}

ArchiverOutcome Archiver::extract(const window::PackageRecord& package, const std::string& folder) {
  return extractChecked(extractArguments(package, folder), storedArchive(package));
}

// `archive` must be the same archive that `arguments` extracts, since the entry check reads that
// one. A failed listing returns its own outcome and nothing is extracted.
ArchiverOutcome Archiver::extractChecked(const std::vector<std::string>& arguments, const std::string& archive) {
  std::string listing;
  ArchiverOutcome outcome = run(listArguments(archive), archive, &listing);
  if (!outcome.succeeded()) return outcome;
  if (const auto refused = refusedEntry(listing)) {
    // The listing itself ended with 0, so the code is overwritten to make succeeded() false.
    outcome.exitCode = -1;
    outcome.message = archive_texts::kEntryRefused + refused->name + " (" + refused->reason + ")";
    return outcome;
  }
  return run(arguments, archive);
}

ArchiverOutcome Archiver::run(const std::vector<std::string>& arguments, const std::string& archive,
                              std::string* listing) {
  sysutil::ProgramRun program;
  program.processMessages = processMessages_;
  program.bound = std::chrono::minutes(settings_.archiverWaitMinutes);
  program.silent = true;
  std::string errorOutput;
  program.errorOutput = &errorOutput;
  bool listingComplete = true;
  // Null except for a listing run, the one whose output is wanted.
  program.standardOutput = listing;
  program.outputComplete = &listingComplete;
  ArchiverOutcome outcome;
  outcome.exitCode = sysutil::runProgram(arguments, program);
  // An entry in the lost part of a cut listing would go unjudged, so an incomplete listing counts
  // as a failure even after exit code 0.
  if (outcome.succeeded() && !listingComplete) {
    outcome.exitCode = -1;
    outcome.message = archive_texts::kListingTooLong;
    return outcome;
  }
  if (!outcome.succeeded()) outcome.message = archiverMessage(errorOutput, outcome.exitCode, host(archive), archive);
  return outcome;
}

}  // namespace update
