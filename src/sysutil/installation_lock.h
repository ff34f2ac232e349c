// One update of an installation at a time, whichever user or session starts it:
// a file of the updater's own held open with an exclusive lock (flock on Linux,
// LockFileEx on Windows). The lock goes with the process, so a program that was
// killed never leaves it behind.
#pragma once

#include <filesystem>
#include <string>

namespace sysutil {

class InstallationLock {
 public:
  // Tries once, without waiting; creates the file when missing (readable and
  // writable by every user, so another user's copy can take it later).
  explicit InstallationLock(const std::filesystem::path& hostFile);
  ~InstallationLock();
  InstallationLock(const InstallationLock&) = delete;
  InstallationLock& operator=(const InstallationLock&) = delete;

  bool held() const { return held_; }
  // Another copy holds it (as opposed to a file that could not be opened).
  bool heldElsewhere() const { return !held_ && failure_.empty(); }
  // The system's text when the file could be neither opened nor locked.
  const std::string& failure() const { return failure_; }

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  bool held_ = false;
  std::string failure_;
};

}  // namespace sysutil
