// The window's HTTP client (IdHTTP1): one transfer at a time on the window's
// thread, processing the window's messages while it waits, so progress events,
// timers and buttons act on the running transfer and may cut it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "net/body_sink.h"
#include "net/http_error.h"
#include "sysutil/clock.h"
#include "sysutil/message_pump.h"

namespace net {

// Progress of the body of a GET: begin with the announced length (0 when none
// was announced), work after each block with the bytes received so far (never
// above the announced length), end once the transfer is over, however it ended.
struct WorkEvents {
  std::function<void(std::int64_t announced)> begin;
  std::function<void(std::int64_t receivedSoFar)> work;
  std::function<void()> end;
};

class HttpClient {
 public:
  static constexpr const char* kUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36";
  static constexpr const char* kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
  static constexpr std::chrono::milliseconds kDefaultSilenceLimit{60'000};
  static constexpr std::int64_t kNoBodyLimit = -1;

  // `clock` measures the silence limit; `processMessages` runs while the client waits.
  HttpClient(sysutil::Clock& clock, sysutil::ProcessMessages processMessages);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // What runs while the client waits (the window's pump), for the work that goes with a transfer.
  const sysutil::ProcessMessages& whileWaiting() const;

  void setWorkEvents(WorkEvents events);
  // A transfer that receives no byte for this long fails with HttpErrorKind::Timeout;
  // zero or less turns the limit off.
  void setSilenceLimit(std::chrono::milliseconds limit);
  // Certificate authorities (PEM) trusted for https in place of the system's.
  void setTrustedCertificates(const std::filesystem::path& pemFile);

  // Both block until the transfer ends and throw HttpError when it fails.
  void head(const std::string& url);
  // A response that announces a body longer than `bodyLimit` bytes fails before
  // any of it reaches `body`, and one whose body grows past it (no length, or a
  // server sending more than it said) fails as the block that would pass it
  // arrives: both with HttpErrorKind::BodyTooLarge. What `body` got is the
  // caller's to drop.
  void get(const std::string& url, BodySink& body, std::int64_t bodyLimit = kNoBodyLimit);

  // Cuts the running transfer (from a work event or from code run while the
  // client waits); the request then fails with "Connection Closed Gracefully.".
  // Does nothing when no transfer runs.
  void disconnect();
  // True while a transfer runs.
  bool connected() const;

  // Content-Length of the last response; -1 when it announced none.
  std::int64_t responseContentLength() const;
  // Status code of the last response; 0 before any.
  int responseCode() const;

 private:
  class Session;  // the libcurl handles and the state of the running transfer
  std::unique_ptr<Session> session_;
};

}  // namespace net
