#include "support/http/test_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "support/free_port.h"
#include "support/http/request_reader.h"
#include "support/http/response_writer.h"
#include "support/http/socket_io.h"

namespace testhttp {
namespace {

[[noreturn]] void throwSystemError(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string pathOf(const std::string& target) { return target.substr(0, target.find('?')); }

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalNoCase(key, name)) return value;
  }
  return "";
}

TestHttpServer::TestHttpServer() {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throwSystemError("pipe");
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  listenSocket_ = testsupport::listenOnLoopback(port_);
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() { stop(); }

void TestHttpServer::serveFile(const std::string& path, const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  resources_[path] = Resource{true, file, {}};
}

void TestHttpServer::serveText(const std::string& path, std::string content) {
  std::lock_guard lock(mutex_);
  resources_[path] = Resource{false, {}, std::move(content)};
}

void TestHttpServer::addFault(const std::string& path, const Fault& fault) {
  std::lock_guard lock(mutex_);
  faults_[path].add(fault);
}

void TestHttpServer::clearFaults(const std::string& path) {
  std::lock_guard lock(mutex_);
  faults_.erase(path);
}

std::string TestHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string TestHttpServer::url(const std::string& path) const { return baseUrl() + path; }

std::vector<RecordedRequest> TestHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<RecordedRequest> TestHttpServer::requestsFor(const std::string& path) const {
  std::vector<RecordedRequest> matching;
  for (RecordedRequest& request : requests()) {
    if (pathOf(request.target) == path) matching.push_back(std::move(request));
  }
  return matching;
}

bool TestHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return requestArrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

void TestHttpServer::stop() {
  if (stopping_.exchange(true)) return;
  const char wake = 'x';
  [[maybe_unused]] const ssize_t written = ::write(wakeWrite_, &wake, 1);
  if (acceptThread_.joinable()) acceptThread_.join();
  std::list<Connection> remaining;
  {
    std::lock_guard lock(mutex_);
    // Unblocks a connection thread stuck in send() to a client that no longer reads.
    for (Connection& connection : connections_) {
      if (connection.socket >= 0) ::shutdown(connection.socket, SHUT_RDWR);
    }
    remaining.splice(remaining.end(), connections_);
  }
  for (Connection& connection : remaining) connection.thread.join();
  ::close(listenSocket_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

void TestHttpServer::acceptLoop() {
  while (waitReadable(listenSocket_, wakeRead_, -1) == WaitResult::Readable) {
    const int socket = ::accept4(listenSocket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) continue;
    reapFinishedConnections();
    std::lock_guard lock(mutex_);
    Connection& connection = connections_.emplace_back();
    connection.socket = socket;
    connection.thread = std::thread([this, &connection] { serveConnection(connection); });
  }
}

void TestHttpServer::reapFinishedConnections() {
  std::list<Connection> finished;
  {
    std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      auto next = std::next(it);
      if (it->finished) finished.splice(finished.end(), connections_, it);
      it = next;
    }
  }
  for (Connection& connection : finished) connection.thread.join();
}

void TestHttpServer::serveConnection(Connection& connection) {
  std::string pending;
  for (;;) {
    std::optional<RecordedRequest> request = readRequest(connection.socket, wakeRead_, pending);
    if (!request) break;
    const std::string path = pathOf(request->target);
    const bool isGet = request->method == "GET";
    const bool isHead = request->method == "HEAD";
    const bool clientWantsClose = equalNoCase(request->header("Connection"), "close");
    ResponsePlan plan;
    std::optional<Resource> resource;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(*request);
      if (auto found = faults_.find(path); found != faults_.end()) plan = found->second.next(isGet);
      if (auto found = resources_.find(path); found != resources_.end()) resource = found->second;
    }
    requestArrived_.notify_all();
    if (!isGet && !isHead) plan.status = 405;
    std::optional<std::string> content;
    if (resource) content = resource->isFile ? readWholeFile(resource->file) : resource->text;
    if (!writeResponse(connection.socket, wakeRead_, isHead, clientWantsClose, plan, content)) break;
  }
  std::lock_guard lock(mutex_);
  ::close(connection.socket);
  connection.socket = -1;
  connection.finished = true;
}

}  // namespace testhttp
