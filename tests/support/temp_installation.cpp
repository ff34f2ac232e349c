#include "support/temp_installation.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

char lower(char letter) { return (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter; }

}  // namespace

TempInstallation::TempInstallation() {
  std::string pattern = (fs::temp_directory_path() / "updater_installation_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  root_ = pattern;
  fs::create_directory(dosdevices());
  addDrive('c');
  createFolder("C:\\VOZUzavevoz\\Quelix");
}

TempInstallation::~TempInstallation() {
  // Tests leave read-only files and closed folders behind; open the folders again so
  // that everything can go. Links are not followed: a drive may lead to "/".
  std::error_code error;
  for (fs::recursive_directory_iterator it(root_, error), end; !error && it != end; it.increment(error)) {
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) == 0 && S_ISDIR(info.st_mode)) ::chmod(it->path().c_str(), 0755);
  }
  fs::remove_all(root_, error);
}

fs::path TempInstallation::addDrive(char letter) {
  const std::string folderName = std::string("drive_") + lower(letter);
  fs::create_directory(root_ / folderName);
  fs::create_directory_symlink(fs::path("..") / folderName, dosdevices() / std::string{lower(letter), ':'});
  return root_ / folderName;
}

void TempInstallation::addDriveLink(char letter, const fs::path& target) {
  fs::create_directory_symlink(target, dosdevices() / std::string{lower(letter), ':'});
}

fs::path TempInstallation::driveFolder(char letter) const { return root_ / (std::string("drive_") + lower(letter)); }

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
  std::ifstream in(hostPath(windowsPath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path TempInstallation::createFolder(std::string_view windowsPath) {
  if (!driveMap().rootExists(windowsPath)) throw std::invalid_argument("no such drive: " + std::string(windowsPath));
  const fs::path folder = hostPath(windowsPath);
  fs::create_directories(folder);
  return folder;
}

}  // namespace testsupport
