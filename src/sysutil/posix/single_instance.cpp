#include "sysutil/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace sysutil {
namespace {

constexpr char kActivate = 'A';

// Abstract names start with a NUL byte and are not files: nothing to clean up.
// They are shared by every user of the machine; the user's id in the name
// keeps one user's copy from refusing another's.
socklen_t abstractAddress(const std::string& title, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string name = "RADOvidadevoze:" + std::to_string(::getuid()) + ":" + title;
  const std::size_t length = std::min(name.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name.data(), length);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

}  // namespace

SingleInstance::SingleInstance(const std::string& title, bool activateFirst) {
  sockaddr_un address;
  const socklen_t length = abstractAddress(title, address);
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener_ < 0) {
    failure_ = std::strerror(errno);
    return;
  }
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(listener_, 4) == 0) return;
  const int error = errno;
  ::close(listener_);
  listener_ = -1;
  // Only a name already taken means another copy; any other refusal says nothing about one.
  if (error != EADDRINUSE) {
    failure_ = std::strerror(error);
    return;
  }
  alreadyRunning_ = true;
  if (!activateFirst) return;
  const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (client < 0) return;
  if (::connect(client, reinterpret_cast<sockaddr*>(&address), length) == 0) {
    [[maybe_unused]] const auto written = ::write(client, &kActivate, 1);
  }
  ::close(client);
}

SingleInstance::~SingleInstance() {
  if (listener_ >= 0) ::close(listener_);
}

bool SingleInstance::takeActivationRequest() {
  if (listener_ < 0) return false;
  bool requested = false;
  for (;;) {
    const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) break;
    char message = 0;
    // A later copy connects and writes one byte; a peer that connected is enough.
    [[maybe_unused]] const auto got = ::read(peer, &message, 1);
    ::close(peer);
    requested = true;
  }
  return requested;
}

}  // namespace sysutil
