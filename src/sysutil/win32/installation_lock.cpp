#include "sysutil/installation_lock.h"

#include "sysutil/win32/win32_support.h"

namespace sysutil {

InstallationLock::InstallationLock(const std::filesystem::path& hostFile) {
  // Shared for reading and writing: the lock, not the sharing mode, keeps a second copy out,
  // so that it can tell "held elsewhere" from a file it cannot open.
  HANDLE file = ::CreateFileW(hostFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    failure_ = win32::systemMessage(::GetLastError());
    return;
  }
  OVERLAPPED whole{};
  if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
    handle_ = file;
    held_ = true;
    return;
  }
  const DWORD error = ::GetLastError();
  if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) failure_ = win32::systemMessage(error);
  ::CloseHandle(file);
}

InstallationLock::~InstallationLock() {
  if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(handle_));  // closing releases the lock
}

}  // namespace sysutil
