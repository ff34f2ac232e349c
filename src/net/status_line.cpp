#include "net/status_line.h"

#include <cstdio>

namespace net {
namespace {

constexpr std::size_t kMaxReasonLength = 200;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

const char* wellKnownReason(int code) {
  switch (code) {
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return nullptr;
  }
}

}  // namespace

StatusLine parseStatusLine(std::string_view line) {
  StatusLine status;
  line = trimmed(line);
  if (line.substr(0, 5) != "HTTP/") return status;
  const std::size_t versionEnd = line.find(' ');
  if (versionEnd == std::string_view::npos) return status;
  status.version = std::string(line.substr(0, versionEnd));
  std::string_view rest = trimmed(line.substr(versionEnd + 1));
  if (rest.size() < 3) return status;
  int code = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (rest[i] < '0' || rest[i] > '9') return status;
    code = code * 10 + (rest[i] - '0');
  }
  if (rest.size() > 3 && rest[3] != ' ') return status;
  status.code = code;
  for (char c : trimmed(rest.substr(3))) {
    if (status.reason.size() == kMaxReasonLength) break;
    status.reason += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
  }
  return status;
}

std::string statusMessage(const StatusLine& status) {
  char code[8];
  std::snprintf(code, sizeof code, "%03d", status.code);
  std::string message = (status.version.empty() ? std::string("HTTP/1.1") : status.version) + " " + code;
  const char* fallback = wellKnownReason(status.code);
  if (!status.reason.empty()) {
    message += " " + status.reason;
  } else if (fallback != nullptr) {
    message += std::string(" ") + fallback;
  }
  return message;
}

}  // namespace net
