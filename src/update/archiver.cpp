#include "update/archiver.h"

#include "sysutil/command.h"
#include "window/installation_paths.h"

namespace update {

std::string folderOf(const std::string& windowsPath) {
  const auto separator = windowsPath.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : windowsPath.substr(0, separator + 1);
}

std::string Archiver::host(const std::string& windowsPath) const { return state_.files.hostPathText(windowsPath); }

std::vector<std::string> Archiver::scriptsArguments() const {
  return {state_.settings.archiverProgram, "x", host(window::paths::kScriptsArchive), "-aoa",
          "-o" + host(window::paths::kDownloadFolder) + "/"};
}

std::vector<std::string> Archiver::backupArguments(const window::PackageRecord& package) const {
  std::string target = host(package.CaminhoLocal);
  if (package.ExePasta != "Exe") target += "/";
  return {state_.settings.archiverProgram, "a",
          host(std::string(window::paths::kBackupFolder) + "\\" + package.Arquivo), target};
}

std::vector<std::string> Archiver::extractArguments(const window::PackageRecord& package) const {
  return {state_.settings.archiverProgram, "x", host(window::paths::kDownloadFolder + package.Arquivo), "-aoa",
          "-o" + host(folderOf(package.CaminhoLocal)) + "/"};
}

void Archiver::extractScripts() { run(scriptsArguments()); }
void Archiver::backup(const window::PackageRecord& package) { run(backupArguments(package)); }
void Archiver::extract(const window::PackageRecord& package) { run(extractArguments(package)); }

void Archiver::run(const std::vector<std::string>& arguments) {
  sysutil::ProgramRun program;
  program.processMessages = [this] { state_.processMessages(); };
  program.bound = std::chrono::minutes(state_.settings.archiverWaitMinutes);
  program.silent = true;
  sysutil::runProgram(arguments, program);
}

}  // namespace update
