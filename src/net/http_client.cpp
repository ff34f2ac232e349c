#include "net/http_client.h"

#include <curl/curl.h>

#include <cerrno>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "net/status_line.h"
#include "sysutil/text_helpers.h"

namespace net {
namespace {

// How long the loop sleeps in poll when nothing arrives before it lets the
// window process its messages again.
constexpr int kPollMilliseconds = 10;
// Large blocks keep the number of work events (each repaints the window) low.
constexpr long kReceiveBlockSize = 256 * 1024;
constexpr long kMaxRedirects = 15;

void initialiseLibcurlOnce() {
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK) throw std::runtime_error(std::string("libcurl: ") + curl_easy_strerror(result));
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && sysutil::equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

HttpError connectionClosed(HttpErrorKind kind) { return HttpError(kind, kConnectionClosedMessage); }

HttpError bodyTooLarge(std::int64_t limit) {
  return HttpError(HttpErrorKind::BodyTooLarge, "Body larger than " + std::to_string(limit) + " bytes");
}

}  // namespace

class HttpClient::Session {
 public:
  Session(sysutil::Clock& clock, sysutil::ProcessMessages processMessages)
      : clock_(clock), processMessages_(std::move(processMessages)) {
    initialiseLibcurlOnce();
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
    headers_ = curl_slist_append(nullptr, (std::string("Accept: ") + kAccept).c_str());
    if (easy_ == nullptr || multi_ == nullptr || headers_ == nullptr) {
      release();
      throw std::runtime_error("libcurl: cannot create the HTTP client");
    }
    configure();
  }

  ~Session() { release(); }

  const sysutil::ProcessMessages& whileWaiting() const { return processMessages_; }

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void setWorkEvents(WorkEvents events) { events_ = std::move(events); }
  void setSilenceLimit(std::chrono::milliseconds limit) { silenceLimit_ = limit; }
  void setTrustedCertificates(const std::filesystem::path& pemFile) {
    caFile_ = pemFile.string();
    curl_easy_setopt(easy_, CURLOPT_CAINFO, caFile_.c_str());
  }

  void perform(const std::string& url, BodySink* body, std::int64_t bodyLimit) {
    if (running_) throw std::logic_error("HttpClient: a transfer is already running");
    startTransfer(url, body, bodyLimit);
    CURLcode result = CURLE_OK;
    try {
      result = runUntilDone();
    } catch (...) {
      // Something run by the message pump threw: the transfer is abandoned.
      stopTransfer();
      try {
        endWork();
      } catch (...) {
      }
      throw;
    }
    stopTransfer();
    if (!failure_ && !handlerException_ && result == CURLE_OK && body != nullptr && !begun_) {
      beginWork();  // an empty body still gets its begin and end
    }
    endWork();
    if (handlerException_) std::rethrow_exception(handlerException_);
    if (failure_) throw *failure_;
    if (result != CURLE_OK) throw errorFor(result);
    if (status_.code >= 300) throw HttpError(HttpErrorKind::HttpStatus, statusMessage(status_), status_.code);
  }

  void disconnect() {
    if (running_) disconnectRequested_ = true;
  }
  bool connected() const { return running_; }
  std::int64_t responseContentLength() const { return contentLength_; }
  int responseCode() const { return status_.code; }

 private:
  void configure() {
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy_, CURLOPT_COOKIEFILE, "");  // cookies kept in memory for the client's life
    // Only the web: a URL from the portal or a redirect cannot reach files or other services.
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // The release server is reached directly, whatever proxy the environment names.
    curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReceiveBlockSize);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Session::onHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Session::onBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  }

  void release() {
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    if (headers_ != nullptr) curl_slist_free_all(headers_);
    multi_ = nullptr;
    easy_ = nullptr;
    headers_ = nullptr;
  }

  void startTransfer(const std::string& url, BodySink* body, std::int64_t bodyLimit) {
    body_ = body;
    bodyLimit_ = bodyLimit;
    begun_ = false;
    ended_ = false;
    received_ = 0;
    contentLength_ = -1;
    status_ = StatusLine{};
    locationSeen_ = false;
    disconnectRequested_ = false;
    failure_.reset();
    handlerException_ = nullptr;
    errorBuffer_[0] = '\0';
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    if (body != nullptr) {
      curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    } else {
      curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    }
    const CURLMcode added = curl_multi_add_handle(multi_, easy_);
    if (added != CURLM_OK) {
      throw HttpError(HttpErrorKind::Network, std::string("libcurl: ") + curl_multi_strerror(added));
    }
    running_ = true;
    lastByteAt_ = clock_.monotonicNow();
  }

  void stopTransfer() {
    if (!running_) return;
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) contentLength_ = length;
    // Removing an unfinished transfer closes its connection: that is the cut.
    curl_multi_remove_handle(multi_, easy_);
    running_ = false;
  }

  CURLcode runUntilDone() {
    for (;;) {
      int stillRunning = 0;
      const CURLMcode performed = curl_multi_perform(multi_, &stillRunning);
      if (performed != CURLM_OK) {
        failure_ = HttpError(HttpErrorKind::Network, std::string("libcurl: ") + curl_multi_strerror(performed));
        return CURLE_OK;
      }
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg == CURLMSG_DONE) return message->data.result;
      }
      if (failure_ || handlerException_) return CURLE_OK;
      if (processMessages_) processMessages_();
      if (disconnectRequested_) {
        failure_ = connectionClosed(HttpErrorKind::Disconnected);
        return CURLE_OK;
      }
      if (silenceLimit_.count() > 0 && clock_.monotonicNow() - lastByteAt_ >= silenceLimit_) {
        failure_ = HttpError(HttpErrorKind::Timeout, kTimeoutMessage);
        return CURLE_OK;
      }
      curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
    }
  }

  bool limited() const { return bodyLimit_ != kNoBodyLimit; }

  // False, with the transfer's failure set, when the announced length passes
  // the body limit: the body is then never begun.
  bool beginWork() {
    curl_off_t length = -1;
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    contentLength_ = length;
    if (limited() && length > bodyLimit_) {
      failure_ = bodyTooLarge(bodyLimit_);
      return false;
    }
    begun_ = true;
    const std::int64_t announced = length > 0 ? length : 0;
    body_->expect(announced);
    if (events_.begin) events_.begin(announced);
    return true;
  }

  void endWork() {
    if (!begun_ || ended_) return;
    ended_ = true;
    if (events_.end) events_.end();
  }

  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<Session*>(self)->header(std::string_view(data, size * count));
  }

  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<Session*>(self)->block(data, size * count);
  }

  std::size_t header(std::string_view line) {
    lastByteAt_ = clock_.monotonicNow();
    if (line.substr(0, 5) == "HTTP/") {
      status_ = parseStatusLine(line);  // each response of a redirect chain starts afresh
      locationSeen_ = false;
      return line.size();
    }
    if (startsWithNoCase(line, "location:")) locationSeen_ = true;
    if (line != "\r\n" && line != "\n") return line.size();
    const int code = status_.code;
    const bool interim = code >= 100 && code < 200;
    const bool redirected = code >= 300 && code < 400 && code != 304 && locationSeen_;
    if (code >= 300 && !interim && !redirected) {
      // An error page never reaches the body: the caller would take it for the file.
      failure_ = HttpError(HttpErrorKind::HttpStatus, statusMessage(status_), code);
      return 0;
    }
    // The body's length is known once its headers are in: announce it now, so a
    // watchdog can act on a server that then sends nothing at all.
    if (!interim && !redirected && body_ != nullptr && !begun_ && !failure_ && !handlerException_) {
      try {
        if (!beginWork()) return 0;
      } catch (...) {
        handlerException_ = std::current_exception();
        return 0;
      }
    }
    return line.size();
  }

  std::size_t block(const char* data, std::size_t size) {
    lastByteAt_ = clock_.monotonicNow();
    if (failure_ || handlerException_ || body_ == nullptr) return 0;
    if (!begun_) {
      try {
        if (!beginWork()) return 0;
      } catch (...) {
        handlerException_ = std::current_exception();
        return 0;
      }
    }
    if (limited() && static_cast<std::int64_t>(size) > bodyLimit_ - received_) {
      failure_ = bodyTooLarge(bodyLimit_);
      return 0;
    }
    try {
      body_->append(data, size);
    } catch (const std::exception& error) {
      failure_ = HttpError(HttpErrorKind::LocalWrite, error.what());
      return 0;
    }
    received_ += static_cast<std::int64_t>(size);
    try {
      if (events_.work) events_.work(received_);
    } catch (...) {
      handlerException_ = std::current_exception();
      return 0;
    }
    if (disconnectRequested_) {
      failure_ = connectionClosed(HttpErrorKind::Disconnected);
      return 0;
    }
    return size;
  }

  HttpError errorFor(CURLcode result) const {
    switch (result) {
      case CURLE_PARTIAL_FILE:
      case CURLE_GOT_NOTHING: return connectionClosed(HttpErrorKind::ConnectionClosed);
      case CURLE_RECV_ERROR:
      case CURLE_SEND_ERROR: {
        long osError = 0;
        curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &osError);
        if (osError == ECONNRESET || osError == EPIPE) return connectionClosed(HttpErrorKind::ConnectionClosed);
        break;
      }
      default: break;
    }
    const std::string text = curl_easy_strerror(result);
    const std::string detail = errorBuffer_;
    if (detail.empty()) return HttpError(HttpErrorKind::Network, text);
    if (detail.find(text) != std::string::npos) return HttpError(HttpErrorKind::Network, detail);
    return HttpError(HttpErrorKind::Network, text + ": " + detail);
  }

  sysutil::Clock& clock_;
  sysutil::ProcessMessages processMessages_;
  WorkEvents events_;
  std::chrono::milliseconds silenceLimit_ = kDefaultSilenceLimit;
  std::string caFile_;

  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  curl_slist* headers_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};

  // The running transfer.
  bool running_ = false;
  bool disconnectRequested_ = false;
  BodySink* body_ = nullptr;
  std::int64_t bodyLimit_ = kNoBodyLimit;
  bool begun_ = false;
  bool ended_ = false;
  std::int64_t received_ = 0;
  std::int64_t contentLength_ = -1;
  StatusLine status_;
  bool locationSeen_ = false;
  std::optional<HttpError> failure_;
  std::exception_ptr handlerException_;
  std::chrono::steady_clock::time_point lastByteAt_;
};

HttpClient::HttpClient(sysutil::Clock& clock, sysutil::ProcessMessages processMessages)
    : session_(std::make_unique<Session>(clock, std::move(processMessages))) {}

HttpClient::~HttpClient() = default;

const sysutil::ProcessMessages& HttpClient::whileWaiting() const { return session_->whileWaiting(); }

void HttpClient::setWorkEvents(WorkEvents events) { session_->setWorkEvents(std::move(events)); }
void HttpClient::setSilenceLimit(std::chrono::milliseconds limit) { session_->setSilenceLimit(limit); }
void HttpClient::setTrustedCertificates(const std::filesystem::path& pemFile) {
  session_->setTrustedCertificates(pemFile);
}

void HttpClient::head(const std::string& url) { session_->perform(url, nullptr, kNoBodyLimit); }
void HttpClient::get(const std::string& url, BodySink& body, std::int64_t bodyLimit) {
  session_->perform(url, &body, bodyLimit);
}

void HttpClient::disconnect() { session_->disconnect(); }
bool HttpClient::connected() const { return session_->connected(); }
std::int64_t HttpClient::responseContentLength() const { return session_->responseContentLength(); }
int HttpClient::responseCode() const { return session_->responseCode(); }

}  // namespace net
