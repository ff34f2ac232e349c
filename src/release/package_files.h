// The file and folder tests the eligibility rules make, on the installation's
// Windows path texts and on the process's working folder.
#pragma once

#include <string>

#include "sysutil/files.h"

namespace release {

class PackageFiles {
 public:
  explicit PackageFiles(const sysutil::Files& files) : files_(files) {}

  bool fileExists(const std::string& windowsPath) const { return files_.fileExists(windowsPath); }
  bool directoryExists(const std::string& windowsPath) const { return files_.directoryExists(windowsPath); }

  // A file named by a bare name, looked up in whatever folder the process was
  // started in (the program never sets it): the rules for bare archive files look there.
  bool fileInWorkingFolder(const std::string& name) const;

 private:
  const sysutil::Files& files_;
};

}  // namespace release
