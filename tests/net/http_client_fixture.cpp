#include "http_client_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

namespace nettest {

std::string sampleContent(std::size_t size, unsigned seed) {
  std::string content(size, '\0');
  std::uint32_t state = seed * 2654435761u + 12345u;
  for (char& byte : content) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  return content;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

net::WorkEvents WorkLog::events(std::function<void(std::int64_t)> onWork) {
  net::WorkEvents events;
  events.begin = [this](std::int64_t announced) {
    if (ends > 0) endCameLast = false;
    begins.push_back(announced);
  };
  events.work = [this, onWork](std::int64_t received) {
    if (ends > 0) endCameLast = false;
    works.push_back(received);
    if (onWork) onWork(received);
  };
  events.end = [this] { ++ends; };
  return events;
}

HttpClientTest::HttpClientTest() {
  char pattern[] = "/tmp/updater-net-test-XXXXXX";
  if (::mkdtemp(pattern) != nullptr) scratch = pattern;
}

HttpClientTest::~HttpClientTest() {
  server.stop();
  std::error_code ignored;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
}

std::optional<net::HttpError> HttpClientTest::errorOf(const std::function<void()>& transfer) {
  try {
    transfer();
  } catch (const net::HttpError& error) {
    return error;
  }
  ADD_FAILURE() << "the transfer did not fail";
  return std::nullopt;
}

}  // namespace nettest
