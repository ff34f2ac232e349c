// The 7-Zip runs of an update: extracting the scripts archive, backing up an
// installed file or folder, extracting a package beside it. On Linux the
// distribution's 7-Zip runs with the same switches as the suite's 7zG.exe
// (`a`, `x`, `-aoa`, `-o`); the downloaded 7zG.exe itself is never executed
// there. On Windows the installation's own 7zG.exe runs (the program setting
// "atualizacao.descompactador" names another).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sysutil/files.h"
#include "sysutil/message_pump.h"
#include "window/installation_settings.h"
#include "window/package_catalogue.h"

namespace update {

// What one archiver run came to. Anything but exit code 0 is a failure: 7-Zip
// leaves half-written files behind on a data error and still ends normally.
struct [[nodiscard]] ArchiverOutcome {
  int exitCode = 0;
  // When it failed: "7-Zip: " + its own words on one line, or the entry the
  // archive was refused for ("Entrada recusada: ...").
  std::string message;

  bool succeeded() const { return exitCode == 0; }
};

// Every extraction first reads the archive's entry list (`l -slt -ba`): an
// entry with an absolute path, a ".." component, a link, a device, a device's
// name or a stream's name refuses the whole archive before anything is written.
class Archiver {
 public:
  // The paths of a run are read through `files`; the program and its time
  // bound come from `settings`; the window processes its messages meanwhile.
  Archiver(const sysutil::Files& files, const window::InstallationSettings& settings,
           sysutil::ProcessMessages processMessages)
      : files_(files), settings_(settings), processMessages_(std::move(processMessages)) {}

  // x "...\atualizacoes\Scripts.7z" -aoa -o"{folder}"
  ArchiverOutcome extractScripts(const std::string& folder);
  // a "{backup archive}" "{CaminhoLocal}" (a folder with its final separator)
  ArchiverOutcome backup(const window::PackageRecord& package, const std::string& backupArchive);
  // x "...\atualizacoes\{Arquivo}" -aoa -o"{folder}" (the staging folder beside CaminhoLocal)
  ArchiverOutcome extract(const window::PackageRecord& package, const std::string& folder);

  // The arguments of each run, for the tests and the journal of a technician.
  std::vector<std::string> scriptsArguments(const std::string& folder) const;
  std::vector<std::string> backupArguments(const window::PackageRecord& package,
                                           const std::string& backupArchive) const;
  std::vector<std::string> extractArguments(const window::PackageRecord& package, const std::string& folder) const;
  std::vector<std::string> listArguments(const std::string& archive) const;

 private:
  // Runs to its end while the window processes its messages. Throws
  // sysutil::CommandError when the archiver cannot be started or outlives its
  // bound. `archive` is the Windows path of the archive, put in 7-Zip's
  // message in place of its host path.
  ArchiverOutcome run(const std::vector<std::string>& arguments, const std::string& archive,
                      std::string* listing = nullptr);
  // The entry check, then the extraction.
  ArchiverOutcome extractChecked(const std::vector<std::string>& arguments, const std::string& archive);
  std::string host(const std::string& windowsPath) const;

  const sysutil::Files& files_;
  const window::InstallationSettings& settings_;
  sysutil::ProcessMessages processMessages_;
};

// 7-Zip's standard error as one line: its non-blank lines trimmed and joined
// by " - ", the archive's host path written as its Windows path; when it said
// nothing, its exit code.
std::string archiverMessage(const std::string& errorOutput, int exitCode, const std::string& hostArchive,
                            const std::string& windowsArchive);

}  // namespace update
