#include "support/http/request_reader.h"

#include <sys/socket.h>

#include <cerrno>

#include "support/http/socket_io.h"

namespace testhttp {
namespace {

constexpr std::size_t kMaxHeadSize = 64 * 1024;

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::optional<RecordedRequest> parseHead(const std::string& head) {
  RecordedRequest request;
  std::size_t lineStart = 0;
  bool firstLine = true;
  while (lineStart < head.size()) {
    std::size_t lineEnd = head.find("\r\n", lineStart);
    if (lineEnd == std::string::npos) lineEnd = head.size();
    const std::string line = head.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 2;
    if (firstLine) {
      firstLine = false;
      const std::size_t methodEnd = line.find(' ');
      const std::size_t targetEnd = line.find(' ', methodEnd + 1);
      if (methodEnd == std::string::npos || targetEnd == std::string::npos) return std::nullopt;
      request.method = line.substr(0, methodEnd);
      request.target = line.substr(methodEnd + 1, targetEnd - methodEnd - 1);
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    request.headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
  }
  if (request.method.empty()) return std::nullopt;
  return request;
}

}  // namespace

std::optional<RecordedRequest> readRequest(int socket, int wakeFd, std::string& pending) {
  for (;;) {
    const std::size_t headEnd = pending.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      const std::string head = pending.substr(0, headEnd);
      pending.erase(0, headEnd + 4);
      return parseHead(head);
    }
    if (pending.size() > kMaxHeadSize) return std::nullopt;
    if (waitReadable(socket, wakeFd, -1) != WaitResult::Readable) return std::nullopt;
    char buffer[4096];
    const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    pending.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace testhttp
