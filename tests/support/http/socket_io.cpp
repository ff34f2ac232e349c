#include "support/http/socket_io.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace testhttp {

WaitResult waitReadable(int socket, int wakeFd, int timeoutMs) {
  pollfd fds[2] = {{socket, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(fds, 2, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents != 0) return WaitResult::Stopped;
    if (ready == 0) return WaitResult::TimedOut;
    return WaitResult::Readable;
  }
}

bool sendAll(int socket, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

void waitForPeerClose(int socket, int wakeFd, int timeoutMs) {
  char discard[4096];
  while (waitReadable(socket, wakeFd, timeoutMs) == WaitResult::Readable) {
    const ssize_t got = ::recv(socket, discard, sizeof discard, 0);
    if (got == 0 || (got < 0 && errno != EINTR)) return;
  }
}

void closeGracefully(int socket, int wakeFd) {
  ::shutdown(socket, SHUT_WR);
  waitForPeerClose(socket, wakeFd, 2000);
}

}  // namespace testhttp
