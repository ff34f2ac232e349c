#include "support/temp_installation.h"

#include <fstream>
#include <stdexcept>

#include "support/read_file.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

char lower(char letter) { return (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter; }

}  // namespace

TempInstallation::TempInstallation() : folder_("updater_installation") {
  fs::create_directory(dosdevices());
  addDrive('c');
  createFolder("C:\\VOZUzavevoz\\Quelix");
}

fs::path TempInstallation::addDrive(char letter) {
  const std::string folderName = std::string("drive_") + lower(letter);
  fs::create_directory(folder_ / folderName);
  fs::create_directory_symlink(fs::path("..") / folderName, dosdevices() / std::string{lower(letter), ':'});
  return folder_ / folderName;
}

void TempInstallation::addDriveLink(char letter, const fs::path& target) {
  fs::create_directory_symlink(target, dosdevices() / std::string{lower(letter), ':'});
}

fs::path TempInstallation::driveFolder(char letter) const { return folder_ / (std::string("drive_") + lower(letter)); }

fs::path TempInstallation::hostPath(std::string_view windowsPath) const { return driveMap().toHost(windowsPath); }

fs::path TempInstallation::writeFile(std::string_view windowsPath, std::string_view bytes) {
  if (!driveMap().rootExists(windowsPath)) throw std::invalid_argument("no such drive: " + std::string(windowsPath));
  const fs::path file = hostPath(windowsPath);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

std::string TempInstallation::readFile(std::string_view windowsPath) const {
  return testsupport::readFile(hostPath(windowsPath));
}

fs::path TempInstallation::createFolder(std::string_view windowsPath) {
  if (!driveMap().rootExists(windowsPath)) throw std::invalid_argument("no such drive: " + std::string(windowsPath));
  const fs::path folder = hostPath(windowsPath);
  fs::create_directories(folder);
  return folder;
}

}  // namespace testsupport
