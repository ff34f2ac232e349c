#include "support/http/response_writer.h"

#include <algorithm>
#include <cstdio>

#include "support/http/socket_io.h"

namespace testhttp {
namespace {

const char* usualReason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Unknown";
  }
}

std::string errorPage(int status) {
  return "<html><body><h1>" + std::to_string(status) + " " + usualReason(status) + "</h1></body></html>\n";
}

std::string chunkHeader(std::size_t size) {
  char text[32];
  std::snprintf(text, sizeof text, "%zx\r\n", size);
  return text;
}

// Sends body[0, limit) in pieces, at the plan's rate when it drips.
bool sendBody(int socket, int wakeFd, const std::string& body, std::size_t limit, const ResponsePlan& plan) {
  constexpr int kDripTicksPerSecond = 20;
  const bool chunked = plan.framing == Framing::Chunked;
  std::size_t piece = 64 * 1024;
  if (plan.dripRate > 0) piece = std::max<std::size_t>(1, plan.dripRate / kDripTicksPerSecond);
  for (std::size_t offset = 0; offset < limit; offset += piece) {
    const std::size_t size = std::min(piece, limit - offset);
    if (chunked && !sendAll(socket, chunkHeader(size))) return false;
    if (!sendAll(socket, body.data() + offset, size)) return false;
    if (chunked && !sendAll(socket, "\r\n", 2)) return false;
    if (plan.dripRate > 0 && waitReadable(socket, wakeFd, 1000 / kDripTicksPerSecond) == WaitResult::Stopped) {
      return false;
    }
  }
  return true;
}

// The content again and again up to `cap` bytes; false when the client went away first.
bool sendEndlessBody(int socket, int wakeFd, const std::string& content, std::size_t cap, const ResponsePlan& plan) {
  const std::string body = content.empty() ? std::string(4096, 'x') : content;
  for (std::size_t sent = 0; sent < cap; sent += body.size()) {
    if (!sendBody(socket, wakeFd, body, std::min(body.size(), cap - sent), plan)) return false;
  }
  return true;
}

}  // namespace

bool writeResponse(int socket, int wakeFd, bool isHead, bool clientWantsClose, const ResponsePlan& plan,
                   const std::optional<std::string>& content) {
  if (!plan.answer) {
    waitForPeerClose(socket, wakeFd);
    return false;
  }
  if (plan.closeBeforeHeaders) {
    closeGracefully(socket, wakeFd);
    return false;
  }
  int status = plan.status;
  if (status == 200 && !content) status = 404;
  const std::string body = status == 200 ? *content : errorPage(status);
  const std::int64_t bodySize = static_cast<std::int64_t>(body.size());
  const std::int64_t announced = plan.announcedLength.value_or(bodySize);

  const bool endsEarly = plan.cutAfter || plan.stallAfter || plan.endlessUpTo || announced != bodySize;
  bool keepAlive = !clientWantsClose && !endsEarly && plan.framing != Framing::CloseDelimited;

  std::string head = "HTTP/1.1 " + std::to_string(status);
  head += " " + (plan.reason ? *plan.reason : std::string(usualReason(status))) + "\r\n";
  head += "Content-Type: " + std::string(status == 200 ? "application/octet-stream" : "text/html") + "\r\n";
  if (plan.framing == Framing::ContentLength) head += "Content-Length: " + std::to_string(announced) + "\r\n";
  if (plan.framing == Framing::Chunked) head += "Transfer-Encoding: chunked\r\n";
  if (!plan.location.empty()) head += "Location: " + plan.location + "\r\n";
  head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  head += "\r\n";
  if (!sendAll(socket, head)) return false;
  if (isHead) {
    if (!keepAlive) closeGracefully(socket, wakeFd);
    return keepAlive;
  }

  if (plan.endlessUpTo && status == 200) {
    if (sendEndlessBody(socket, wakeFd, body, *plan.endlessUpTo, plan)) closeGracefully(socket, wakeFd);
    return false;
  }
  std::size_t limit = body.size();
  if (plan.cutAfter) limit = std::min(limit, *plan.cutAfter);
  if (plan.stallAfter) limit = std::min(limit, *plan.stallAfter);
  if (!sendBody(socket, wakeFd, body, limit, plan)) return false;
  if (plan.stallAfter) {
    waitForPeerClose(socket, wakeFd);
    return false;
  }
  if (plan.framing == Framing::Chunked && !plan.cutAfter && !sendAll(socket, "0\r\n\r\n")) return false;
  if (!keepAlive) closeGracefully(socket, wakeFd);
  return keepAlive;
}

}  // namespace testhttp
