// Loopback ports for the tests: one to listen on, or one where nothing listens.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

// Listens on 127.0.0.1 at `port` (0: a free one the system picks), sets `port` to the
// port taken and returns the listening socket. Throws std::system_error when the port
// cannot be had.
inline int listenOnLoopback(std::uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "socket");
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
    const int error = errno;
    ::close(fd);
    throw std::system_error(error, std::generic_category(), "bind/listen on 127.0.0.1");
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

// A loopback port nothing listens on (bound, then released).
inline std::uint16_t unusedLoopbackPort() {
  std::uint16_t port = 0;
  ::close(listenOnLoopback(port));
  return port;
}

// The same, among the ports whose number contains `digits` (such as "404").
inline std::uint16_t unusedLoopbackPortContaining(const std::string& digits) {
  for (unsigned candidate = 1024; candidate <= 65535; ++candidate) {
    if (std::to_string(candidate).find(digits) == std::string::npos) continue;
    auto port = static_cast<std::uint16_t>(candidate);
    try {
      ::close(listenOnLoopback(port));
      return port;
    } catch (const std::system_error&) {
      // taken: the next one
    }
  }
  throw std::runtime_error("no free loopback port containing " + digits);
}

}  // namespace testsupport
