#include "sysutil/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "sysutil/large_pages.h"

namespace sysutil {

namespace {

[[noreturn]] void throwFileError(int error, const char* action, const std::filesystem::path& file) {
  throw std::system_error(error, std::system_category(), std::string(action) + " " + file.string());
}

// Closes the descriptor however the function is left.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failing close (a full disk on some file systems) is reported.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

}  // namespace

// The string is sized by the file's length first, so a large script is read
// straight into it; what grows past that length still comes through the buffer.
std::string readFileBytes(const std::filesystem::path& file, SpareRoom spareRoom) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throwFileError(errno, "cannot open", file);
  struct stat info {};
  std::string bytes;
  if (::fstat(fd.get(), &info) == 0 && info.st_size > 0) {
    const auto size = static_cast<std::size_t>(info.st_size);
    // One byte more than the size tells in one read whether the file grew since.
    bytes.reserve(size + 1 + (spareRoom ? spareRoom(size) : 0));
    preferLargePages(bytes.data(), bytes.capacity());
  }
  char buffer[1 << 16];
  for (;;) {
    const std::size_t room = bytes.capacity() - bytes.size();
    ssize_t count;
    if (room > 0) {
      const std::size_t before = bytes.size();
      bytes.resize(bytes.capacity());
      count = ::read(fd.get(), bytes.data() + before, room);
      bytes.resize(before + (count > 0 ? static_cast<std::size_t>(count) : 0));
    } else {
      count = ::read(fd.get(), buffer, sizeof buffer);
      if (count > 0) bytes.append(buffer, static_cast<std::size_t>(count));
    }
    if (count < 0) {
      if (errno == EINTR) continue;
      throwFileError(errno, "cannot read", file);
    }
    if (count == 0) break;
  }
  return bytes;
}

void writeFileBytes(const std::filesystem::path& file, std::string_view bytes) {
  FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) throwFileError(errno, "cannot write", file);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      throwFileError(errno, "cannot write", file);
    }
    done += static_cast<std::size_t>(count);
  }
  if (fd.close() != 0) throwFileError(errno, "cannot write", file);
}

}  // namespace sysutil
