// Reads one HTTP request head (request line and headers) from a connection of
// the test HTTP server.
#pragma once

#include <optional>
#include <string>

#include "support/http/test_http_server.h"

namespace testhttp {

// `pending` keeps bytes read past the head for the next request of the
// connection. Empty when the peer closed, the head is malformed or the server stops.
std::optional<RecordedRequest> readRequest(int socket, int wakeFd, std::string& pending);

}  // namespace testhttp
