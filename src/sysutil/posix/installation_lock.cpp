/*
 * Takes an exclusive, non-waiting flock on a host file and keeps it until destruction. If another
 * open of the file holds the lock, held_ stays false and failure_ stays empty; other errors leave
 * their text there.
 */
#include "sysutil/installation_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sysutil {

InstallationLock::InstallationLock(const std::filesystem::path& hostFile) {
  fd_ = ::open(hostFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    failure_ = std::generic_category().message(errno);
    return;
  }
  // Undoes the umask: under 022 the new file would be 0644, and another user's O_RDWR open would
  // fail.
  static_cast<void>(::fchmod(fd_, 0666));  // best effort: the file may be another user's
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    held_ = true;
    return;
  }
  if (errno != EWOULDBLOCK) failure_ = std::generic_category().message(errno);
  ::close(fd_);
  fd_ = -1;
}

InstallationLock::~InstallationLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace sysutil
