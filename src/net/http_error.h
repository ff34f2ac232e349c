// The failure of an HTTP transfer: a kind and a status code the code branches
// on, and a message shaped like the ones the updater shows ("HTTP/1.1 404 Not
// Found", "Connection Closed Gracefully."). Callers never search the message.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace net {

enum class HttpErrorKind {
  Disconnected,      // cut on this side by HttpClient::disconnect()
  ConnectionClosed,  // the server closed the connection before the body was complete
  HttpStatus,        // the server answered with an error status
  Timeout,           // no byte arrived for the client's silence limit
  LocalWrite,        // the body could not be stored
  BodyTooLarge,      // the body announced or grew past the limit the caller set
  Network,           // anything else libcurl reports (refused connection, name lookup, TLS, ...)
};

// Message of a transfer cut on either side.
inline constexpr const char* kConnectionClosedMessage = "Connection Closed Gracefully.";
inline constexpr const char* kTimeoutMessage = "Read timed out.";

class HttpError : public std::runtime_error {
 public:
  HttpError(HttpErrorKind kind, const std::string& message, int statusCode = 0)
      : std::runtime_error(message), kind_(kind), statusCode_(statusCode) {}

  HttpErrorKind kind() const { return kind_; }
  // The HTTP status for HttpStatus errors, 0 otherwise.
  int statusCode() const { return statusCode_; }

 private:
  HttpErrorKind kind_;
  int statusCode_;
};

// The connection was closed under the transfer, by the server or from this
// side: worth another attempt.
inline bool connectionCut(const std::exception& error) {
  const auto* http = dynamic_cast<const HttpError*>(&error);
  return http != nullptr &&
         (http->kind() == HttpErrorKind::ConnectionClosed || http->kind() == HttpErrorKind::Disconnected);
}

// The body passed the limit the request was given.
inline bool bodyTooLarge(const std::exception& error) {
  const auto* http = dynamic_cast<const HttpError*>(&error);
  return http != nullptr && http->kind() == HttpErrorKind::BodyTooLarge;
}

}  // namespace net
