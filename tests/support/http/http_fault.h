// What the test HTTP server does wrong on one path: stalls, cuts, wrong
// Content-Length, error statuses, redirects, slow drip, bodies without a length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testhttp {

enum class Framing { ContentLength, Chunked, CloseDelimited };

class Fault {
 public:
  // Reads the request and never answers.
  static Fault noResponse();
  // Closes the connection as soon as the request is read, before any header.
  static Fault closeBeforeResponse();
  // Headers, then no body byte ever (until the client goes away).
  static Fault stall() { return stallAfter(0); }
  // That many body bytes, then nothing.
  static Fault stallAfter(std::size_t bodyBytes);
  // That many body bytes, then the connection is closed.
  static Fault cutAfter(std::size_t bodyBytes);
  // Announces this Content-Length whatever the body's real size, and closes
  // the connection after the body.
  static Fault announceLength(std::int64_t length);
  // Answers this status with a short error page; no reason given means the usual one.
  static Fault status(int code, std::optional<std::string> reason = std::nullopt);
  // Answers with a redirect to `location` (absolute URL or path).
  static Fault redirect(std::string location, int code = 302);
  // Sends the body at about this many bytes a second.
  static Fault drip(std::size_t bytesPerSecond);
  // Sends the body without Content-Length: chunked, or ended by closing the connection.
  static Fault framing(Framing framing);
  // The content over and over, a body that never ends (chunked or close
  // delimited; as much as the client takes). So that a client that never stops
  // cannot fill the disk, the connection is closed, without a chunked end,
  // after `safetyCap` bytes.
  static Fault endless(std::size_t safetyCap = kEndlessSafetyCap);
  static constexpr std::size_t kEndlessSafetyCap = 256 * 1024 * 1024;

  // The fault applies only to the next `getRequests` GET requests of its path;
  // a HEAD request sees it as the next GET would, without using it up.
  Fault& onlyFor(int getRequests) {
    remaining_ = getRequests;
    return *this;
  }

 private:
  friend class FaultPlan;
  enum class Kind {
    NoResponse,
    CloseBeforeResponse,
    StallAfter,
    CutAfter,
    AnnounceLength,
    Status,
    Redirect,
    Drip,
    Framing,
    Endless
  };
  explicit Fault(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::int64_t number_ = 0;  // bytes, length, status code or rate
  std::optional<std::string> text_;
  Framing framing_ = Framing::ContentLength;
  int remaining_ = -1;  // -1: every request
};

// How one response goes, once the faults of its path are applied.
struct ResponsePlan {
  bool answer = true;
  bool closeBeforeHeaders = false;
  int status = 200;
  std::optional<std::string> reason;
  std::string location;
  std::optional<std::int64_t> announcedLength;
  Framing framing = Framing::ContentLength;
  std::optional<std::size_t> stallAfter;
  std::optional<std::size_t> cutAfter;
  std::size_t dripRate = 0;                // bytes a second; 0: as fast as the socket takes them
  std::optional<std::size_t> endlessUpTo;  // the content repeated up to that many bytes
};

// The faults registered on one path, used up request by request.
class FaultPlan {
 public:
  void add(const Fault& fault) { faults_.push_back(fault); }
  void clear() { faults_.clear(); }
  // The plan of the next response; a GET uses up limited faults.
  ResponsePlan next(bool isGet);

 private:
  std::vector<Fault> faults_;
};

}  // namespace testhttp
