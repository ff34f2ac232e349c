// Blocking socket helpers of the test HTTP server that give up as soon as the
// server stops (its wake descriptor becomes readable).
#pragma once

#include <cstddef>
#include <string>

namespace testhttp {

enum class WaitResult { Readable, TimedOut, Stopped };

// timeoutMs < 0 waits without limit.
WaitResult waitReadable(int socket, int wakeFd, int timeoutMs);
// False when the peer went away or the server stops.
bool sendAll(int socket, const char* data, std::size_t size);
inline bool sendAll(int socket, const std::string& data) { return sendAll(socket, data.data(), data.size()); }
// Waits until the peer closes its side (or the server stops), discarding what it sends.
void waitForPeerClose(int socket, int wakeFd, int timeoutMs = -1);
// Sends FIN and lets the peer read everything before the socket is dropped.
void closeGracefully(int socket, int wakeFd);

}  // namespace testhttp
