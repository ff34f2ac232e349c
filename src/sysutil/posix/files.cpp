#include "sysutil/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace sysutil {

namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

bool isReadOnlyMode(mode_t mode) { return (mode & kAnyWrite) == 0; }

bool statOf(const fs::path& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }
bool lstatOf(const fs::path& path, struct stat& info) { return ::lstat(path.c_str(), &info) == 0; }

// Windows refuses to delete or overwrite a program that runs or a file a process holds
// open; Linux allows both. A write lease gives the same refusals for the price of one
// open: the kernel grants it only while no other open file (a descriptor or a mapping
// of any process, this one included) refers to the file, and never on a program that
// runs. Where no lease can be had (a file system without leases, a file of another
// owner), the set of files every process runs or holds open, walked once per operation,
// decides; processes of other users that cannot be inspected hold nothing, as far as
// that set knows.
class HeldFiles {
 public:
  bool holds(const fs::path& file, const struct stat& info) const {
    switch (leaseTest(file)) {
      case Lease::Granted: return false;
      case Lease::Refused: return true;
      case Lease::Unavailable: break;
    }
    if (!scanned_) scan();
    return identities_.count({info.st_dev, info.st_ino}) != 0;
  }

 private:
  enum class Lease { Granted, Refused, Unavailable };

  static Lease leaseTest(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == EWOULDBLOCK ? Lease::Refused : Lease::Unavailable;  // a lease of another process
    Lease result = Lease::Granted;
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
      ::fcntl(fd, F_SETLEASE, F_UNLCK);
    } else {
      result = errno == EAGAIN ? Lease::Refused : Lease::Unavailable;
    }
    ::close(fd);
    return result;
  }

  void scan() const {
    scanned_ = true;
    std::error_code error;
    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      add(it->path() / "exe");
      std::error_code fdError;
      for (fs::directory_iterator fd(it->path() / "fd", fdError), fdEnd; !fdError && fd != fdEnd;
           fd.increment(fdError)) {
        add(fd->path());
      }
    }
  }

  void add(const fs::path& link) const {
    struct stat info {};
    if (statOf(link, info) && S_ISREG(info.st_mode)) identities_.insert({info.st_dev, info.st_ino});
  }

  mutable bool scanned_ = false;
  mutable std::set<std::pair<dev_t, ino_t>> identities_;
};

bool makeWritable(const fs::path& path, const struct stat& info) {
  return !isReadOnlyMode(info.st_mode) || ::chmod(path.c_str(), info.st_mode | S_IWUSR) == 0;
}

// Depth first; what cannot go stays, and so do the folders above it.
void removeContents(const fs::path& folder, const HeldFiles& held) {
  struct stat folderInfo {};
  if (lstatOf(folder, folderInfo)) makeWritable(folder, folderInfo);
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& entry = it->path();
    struct stat info {};
    if (!lstatOf(entry, info)) continue;
    if (S_ISDIR(info.st_mode)) {
      removeContents(entry, held);
      ::rmdir(entry.c_str());
    } else if (S_ISREG(info.st_mode) && held.holds(entry, info)) {
      continue;
    } else {
      ::unlink(entry.c_str());
    }
  }
}

// One file onto a target that may exist; `replaceReadOnly` decides whether a read-only
// target is replaced or refused.
bool copyOneFile(const fs::path& source, const fs::path& target, bool replaceReadOnly, const HeldFiles* held) {
  struct stat sourceInfo {};
  if (!statOf(source, sourceInfo) || !S_ISREG(sourceInfo.st_mode)) return false;
  struct stat targetInfo {};
  const bool targetExisted = lstatOf(target, targetInfo);
  if (targetExisted) {
    if (S_ISLNK(targetInfo.st_mode) && !statOf(target, targetInfo)) return false;  // dangling link
    if (!S_ISREG(targetInfo.st_mode)) return false;
    if (targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino) return false;
    if (isReadOnlyMode(targetInfo.st_mode) && (!replaceReadOnly || !makeWritable(target, targetInfo))) return false;
    if (held == nullptr) {
      if (HeldFiles().holds(target, targetInfo)) return false;
    } else if (held->holds(target, targetInfo)) {
      return false;
    }
  }
  std::error_code error;
  if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, error) || error) {
    // A copy cut short (a full disk, a drive taken out) leaves no truncated
    // file where there was none.
    std::error_code ignored;
    if (!targetExisted) fs::remove(target, ignored);
    return false;
  }
  fs::last_write_time(target, fs::last_write_time(source, error), error);
  return true;
}

bool copyContents(const fs::path& source, const fs::path& target, const HeldFiles& held) {
  bool complete = true;
  std::error_code error;
  for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
    const fs::path& entry = it->path();
    const fs::path destination = target / entry.filename();
    struct stat info {};
    if (!lstatOf(entry, info)) {
      complete = false;
      continue;
    }
    struct stat followed {};
    if (S_ISLNK(info.st_mode) && statOf(entry, followed) && S_ISDIR(followed.st_mode)) {
      // A linked folder is copied as the link, so a loop of links cannot run away.
      std::error_code linkError;
      fs::remove(destination, linkError);
      fs::copy_symlink(entry, destination, linkError);
      complete = complete && !linkError;
    } else if (S_ISDIR(info.st_mode)) {
      std::error_code dirError;
      fs::create_directory(destination, dirError);
      complete = fs::is_directory(destination, dirError) && copyContents(entry, destination, held) && complete;
    } else {
      complete = copyOneFile(entry, destination, true, &held) && complete;
    }
  }
  return complete && !error;
}

// A held file anywhere below `folder` (links not followed).
bool holdsAnythingIn(const fs::path& folder, const HeldFiles& held) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    struct stat info {};
    if (lstatOf(it->path(), info) && S_ISREG(info.st_mode) && held.holds(it->path(), info)) return true;
  }
  return false;
}

// True when `inner` is `outer` or lies inside it, links resolved.
bool isWithin(const fs::path& inner, const fs::path& outer) {
  std::error_code error;
  const fs::path innerReal = fs::weakly_canonical(inner, error);
  const fs::path outerReal = fs::weakly_canonical(outer, error);
  auto innerIt = innerReal.begin();
  for (const fs::path& part : outerReal) {
    if (part.empty()) continue;  // a trailing separator
    if (innerIt == innerReal.end() || *innerIt != part) return false;
    ++innerIt;
  }
  return true;
}

}  // namespace

Files::Files(DriveMap drives) : drives_(std::move(drives)) {}

fs::path Files::hostPath(std::string_view windowsPath) const { return drives_.toHost(windowsPath); }

std::string Files::hostPathText(std::string_view windowsPath) const { return hostPath(windowsPath).string(); }

bool Files::fileExists(std::string_view path) const {
  try {
    struct stat info {};
    return statOf(hostPath(path), info) && !S_ISDIR(info.st_mode);
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::directoryExists(std::string_view path) const {
  try {
    struct stat info {};
    return statOf(hostPath(path), info) && S_ISDIR(info.st_mode);
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::forceDirectories(std::string_view path) const {
  try {
    if (path.empty() || !drives_.rootExists(path)) return false;
    const fs::path folder = hostPath(path);
    std::error_code error;
    fs::create_directories(folder, error);
    return fs::is_directory(folder, error);
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::deleteFile(std::string_view path) const {
  try {
    const fs::path file = hostPath(path);
    struct stat info {};
    if (!lstatOf(file, info) || S_ISDIR(info.st_mode)) return false;
    if (S_ISREG(info.st_mode) && (isReadOnlyMode(info.st_mode) || HeldFiles().holds(file, info))) return false;
    return ::unlink(file.c_str()) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::deleteTree(std::string_view path) const {
  try {
    if (drives_.isRoot(path)) return false;
    const fs::path folder = hostPath(path);
    struct stat info {};
    if (!lstatOf(folder, info)) return false;
    if (S_ISLNK(info.st_mode)) {
      struct stat followed {};
      if (!statOf(folder, followed) || !S_ISDIR(followed.st_mode)) return false;
      return ::unlink(folder.c_str()) == 0;
    }
    if (!S_ISDIR(info.st_mode)) return false;
    removeContents(folder, HeldFiles());
    ::rmdir(folder.c_str());
    return !lstatOf(folder, info);
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::moveFile(std::string_view source, std::string_view target, bool replaceExisting) const {
  try {
    const fs::path from = hostPath(source);
    const fs::path to = hostPath(target);
    struct stat info {};
    if (!lstatOf(from, info)) return false;
    const HeldFiles held;
    if (S_ISREG(info.st_mode) && held.holds(from, info)) return false;
    if (S_ISDIR(info.st_mode) && holdsAnythingIn(from, held)) return false;
    struct stat targetInfo {};
    if (!lstatOf(to, targetInfo))
      return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
    if (!replaceExisting || !S_ISREG(info.st_mode) || !S_ISREG(targetInfo.st_mode)) return false;
    if (isReadOnlyMode(targetInfo.st_mode) || held.holds(to, targetInfo)) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::copyFile(std::string_view source, std::string_view target, bool failIfExists) const {
  try {
    const fs::path from = hostPath(source);
    const fs::path to = hostPath(target);
    struct stat info {};
    if (failIfExists && lstatOf(to, info)) return false;
    return copyOneFile(from, to, false, nullptr);
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::copyTree(std::string_view source, std::string_view target) const {
  try {
    const fs::path from = hostPath(source);
    const fs::path to = hostPath(target);
    std::error_code error;
    if (!fs::is_directory(from, error) || !drives_.rootExists(target) || isWithin(to, from)) return false;
    fs::create_directories(to, error);
    if (!fs::is_directory(to, error)) return false;
    return copyContents(from, to, HeldFiles());
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::isReadOnly(std::string_view path) const {
  try {
    struct stat info {};
    return statOf(hostPath(path), info) && isReadOnlyMode(info.st_mode);
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::setReadOnly(std::string_view path, bool readOnly) const {
  try {
    const fs::path file = hostPath(path);
    struct stat info {};
    if (!statOf(file, info)) return false;
    const mode_t mode = readOnly ? (info.st_mode & ~kAnyWrite) : (info.st_mode | S_IWUSR);
    return ::chmod(file.c_str(), mode & 07777) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::ForceDeleteFile(std::string_view FileName) const {
  try {
    // Whether the attributes could be changed does not matter: the delete decides.
    static_cast<void>(setReadOnly(FileName, false));
    return deleteFile(FileName);
  } catch (...) {
    return false;
  }
}

fs::path hostPathOfText(std::string_view utf8) { return fs::path(std::string(utf8)); }

void DeleteIECache(const ProcessMessages& /*processMessages*/) {}

}  // namespace sysutil
