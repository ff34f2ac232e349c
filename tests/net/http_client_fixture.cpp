#include "http_client_fixture.h"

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

HttpClientTest::~HttpClientTest() { server.stop(); }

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
