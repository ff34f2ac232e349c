// Reads the first line of an HTTP response and words an error status the way
// the updater shows it: "HTTP/1.1 404 Not Found".
#pragma once

#include <string>
#include <string_view>

namespace net {

struct StatusLine {
  std::string version;  // "HTTP/1.1"
  int code = 0;         // 0 when the line is not a status line
  std::string reason;   // as the server sent it, control characters dropped
};

StatusLine parseStatusLine(std::string_view line);

// The status line as sent; a well-known reason stands in when the server sent none.
std::string statusMessage(const StatusLine& status);

}  // namespace net
