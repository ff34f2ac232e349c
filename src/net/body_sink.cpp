#include "net/body_sink.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>
#include <vector>

namespace net {
namespace {

// A server may announce any length; reserving is only a hint, so a huge
// announcement just falls back to growing as the bytes come.
constexpr std::int64_t kMaxReserve = std::int64_t{1} << 30;

// The bodies alive in this process; one thread, a handful at most.
std::vector<FileBody*>& unfinishedBodies() {
  static std::vector<FileBody*> bodies;
  return bodies;
}

[[noreturn]] void throwFileError(int error, const std::string& what, const std::filesystem::path& path) {
  throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

}  // namespace

void MemoryBody::expect(std::int64_t announcedLength) {
  if (announcedLength <= 0 || announcedLength > kMaxReserve) return;
  try {
    buffer_.reserve(buffer_.size() + static_cast<std::size_t>(announcedLength));
  } catch (const std::bad_alloc&) {
    // Growing block by block still works, only slower.
  }
}

void MemoryBody::append(const char* data, std::size_t size) { buffer_.append(data, size); }

FileBody::FileBody(const std::filesystem::path& hostPath) : path_(hostPath) {
#ifdef _WIN32
  fd_ = ::_wopen(hostPath.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
#else
  fd_ = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
#endif
  if (fd_ < 0) throwFileError(errno, "Cannot create file", path_);
  unfinishedBodies().push_back(this);
}

FileBody::~FileBody() {
  if (fd_ >= 0) ::close(fd_);
  auto& bodies = unfinishedBodies();
  bodies.erase(std::remove(bodies.begin(), bodies.end(), this), bodies.end());
}

void FileBody::abandon() noexcept {
  // Closed first: Windows deletes no file that is still open.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

void removeUnfinishedFiles() noexcept {
  for (FileBody* body : unfinishedBodies()) body->abandon();
}

void FileBody::append(const char* data, std::size_t size) {
  if (fd_ < 0) throwFileError(EBADF, "File already closed:", path_);
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      throwFileError(errno, "Cannot write file", path_);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void FileBody::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) throwFileError(errno, "Cannot close file", path_);
}

}  // namespace net
