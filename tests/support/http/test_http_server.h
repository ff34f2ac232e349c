// An HTTP/1.1 server for the tests, on 127.0.0.1 and a free port, running on
// its own threads inside the test process. It serves files and texts, injects
// the faults of http_fault.h per path and records every request it receives.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/http/http_fault.h"

namespace testhttp {

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::vector<std::pair<std::string, std::string>> headers;

  // The value of the first header of that name (case-insensitive), "" when absent.
  std::string header(std::string_view name) const;
};

class TestHttpServer {
 public:
  TestHttpServer();  // listening once constructed
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // The file is read at each request, so a test may change it in between.
  void serveFile(const std::string& path, const std::filesystem::path& file);
  void serveText(const std::string& path, std::string content);
  void addFault(const std::string& path, const Fault& fault);
  void clearFaults(const std::string& path);

  std::uint16_t port() const { return port_; }
  std::string baseUrl() const;                     // "http://127.0.0.1:PORT"
  std::string url(const std::string& path) const;  // baseUrl() + path

  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requestsFor(const std::string& path) const;
  // Waits (bounded) until that many requests have arrived; false if they did not.
  bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

  // Closes every connection and joins the threads; the destructor calls it.
  void stop();

 private:
  struct Resource {
    bool isFile = false;
    std::filesystem::path file;
    std::string text;
  };
  struct Connection {
    int socket = -1;
    std::thread thread;
    std::atomic<bool> finished{false};
  };

  void acceptLoop();
  void serveConnection(Connection& connection);
  void reapFinishedConnections();

  mutable std::mutex mutex_;
  mutable std::condition_variable requestArrived_;
  std::map<std::string, Resource> resources_;
  std::map<std::string, FaultPlan> faults_;
  std::vector<RecordedRequest> requests_;
  std::list<Connection> connections_;

  int listenSocket_ = -1;
  int wakeRead_ = -1;  // readable once the server stops
  int wakeWrite_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;
};

}  // namespace testhttp
