// A fresh folder under the temporary folder for one test's files, removed with
// everything in it when the object goes.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

class ScratchFolder {
 public:
  // The folder's name starts with `prefix`, so a folder left by a crashed test tells whose it was.
  explicit ScratchFolder(std::string_view prefix = "updater-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
  }
  ~ScratchFolder() {
    // Tests leave read-only files and closed folders behind; open the folders again so
    // that everything can go. Links are not followed: one may lead to "/".
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(path_, error), end; !error && it != end;
         it.increment(error)) {
      struct stat info {};
      if (::lstat(it->path().c_str(), &info) == 0 && S_ISDIR(info.st_mode)) ::chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
