// Shared set-up of the HTTP client tests: a client on virtual time whose
// message pump a test can script, the test HTTP server and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "support/http/test_http_server.h"
#include "support/read_file.h"
#include "support/scratch_folder.h"
#include "sysutil/clock.h"

namespace nettest {

// Bytes of every value in an order no block size lines up with.
std::string sampleContent(std::size_t size, unsigned seed = 1);

using testsupport::readFile;

// What the client's work events reported, in order.
struct WorkLog {
  std::vector<std::int64_t> begins;
  std::vector<std::int64_t> works;
  int ends = 0;
  bool endCameLast = true;  // no begin or work after an end

  net::WorkEvents events(std::function<void(std::int64_t)> onWork = nullptr);
};

class HttpClientTest : public ::testing::Test {
 protected:
  ~HttpClientTest() override;

  // Runs `transfer`, which must fail with an HttpError; returns it.
  std::optional<net::HttpError> errorOf(const std::function<void()>& transfer);

  sysutil::VirtualClock clock;
  std::function<void()> onPump;  // what the window does while the client waits
  int pumpCalls = 0;
  net::HttpClient client{clock, [this] {
                           ++pumpCalls;
                           if (onPump) onPump();
                         }};
  testhttp::TestHttpServer server;
  testsupport::ScratchFolder scratch{"updater-net-test"};
};

}  // namespace nettest
