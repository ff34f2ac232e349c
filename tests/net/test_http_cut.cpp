// Cutting a running transfer: from a work event, from code the message pump
// runs while the client waits, and by the silence limit on virtual time.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "http_client_fixture.h"
#include "net/body_sink.h"

namespace nettest {
namespace {

using namespace std::chrono_literals;
using net::HttpErrorKind;
using testhttp::Fault;

constexpr const char* kPackage = "/pacotes/Quelix.7z";

TEST_F(HttpClientTest, DisconnectFromAWorkEventCutsTheTransfer) {
  const std::string content = sampleContent(8 * 1024 * 1024);
  server.serveText(kPackage, content);
  bool connectedInEvent = false;
  WorkLog log;
  client.setWorkEvents(log.events([&](std::int64_t) {
    connectedInEvent = client.connected();
    client.disconnect();
  }));

  net::MemoryBody body;
  const auto error = errorOf([&] { client.get(server.url(kPackage), body); });

  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), HttpErrorKind::Disconnected);
  EXPECT_STREQ(error->what(), "Connection Closed Gracefully.");
  EXPECT_TRUE(connectedInEvent);
  EXPECT_FALSE(client.connected());
  EXPECT_EQ(log.works.size(), 1u) << "no block may follow the cut";
  EXPECT_LT(body.size(), content.size());
  EXPECT_EQ(log.ends, 1);

  // The next pass opens a new connection and gets the whole file.
  client.setWorkEvents({});
  net::MemoryBody again;
  client.get(server.url(kPackage), again);
  EXPECT_TRUE(again.bytes() == content);
}

TEST_F(HttpClientTest, DisconnectFromThePumpCutsATransferThatReceivesNothing) {
  const struct {
    const char* name;
    Fault fault;
  } cases[] = {
      {"headers, then nothing", Fault::stall()},
      {"no answer at all", Fault::noResponse()},
      {"some bytes, then nothing", Fault::stallAfter(5000)},
  };
  server.serveText(kPackage, sampleContent(100'000));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearFaults(kPackage);
    server.addFault(kPackage, c.fault);
    const std::size_t requestsBefore = server.requests().size();
    bool connectedInPump = false;
    // The one-second watchdog tick fires once the server has the request.
    // Time moves too, so a disconnect that does nothing ends in the silence
    // limit instead of hanging.
    onPump = [&] {
      clock.advance(1s);
      if (server.requests().size() > requestsBefore) {
        connectedInPump = client.connected();
        client.disconnect();
      }
    };

    net::MemoryBody body;
    const auto error = errorOf([&] { client.get(server.url(kPackage), body); });

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpErrorKind::Disconnected);
    EXPECT_STREQ(error->what(), "Connection Closed Gracefully.");
    EXPECT_TRUE(connectedInPump);
    EXPECT_FALSE(client.connected());
  }
}

TEST_F(HttpClientTest, SilenceLimitCutsAStalledTransferOnVirtualTime) {
  const struct {
    const char* name;
    Fault fault;
    std::chrono::milliseconds limit;
  } cases[] = {
      {"default limit, headers then nothing", Fault::stall(), net::HttpClient::kDefaultSilenceLimit},
      {"default limit, no answer", Fault::noResponse(), net::HttpClient::kDefaultSilenceLimit},
      {"limit of 45 s after some bytes", Fault::stallAfter(5000), 45s},
  };
  server.serveText(kPackage, sampleContent(100'000));
  onPump = [&] { clock.advance(1s); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearFaults(kPackage);
    server.addFault(kPackage, c.fault);
    client.setSilenceLimit(c.limit);
    const auto start = clock.elapsed();
    auto lastByte = start;
    WorkLog log;
    client.setWorkEvents(log.events([&](std::int64_t) { lastByte = clock.elapsed(); }));

    net::MemoryBody body;
    const auto error = errorOf([&] { client.get(server.url(kPackage), body); });

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpErrorKind::Timeout);
    EXPECT_STREQ(error->what(), "Read timed out.");
    // Measured from the last byte, not from the start of the transfer.
    const auto silence = clock.elapsed() - lastByte;
    EXPECT_GE(silence, c.limit);
    if (!log.works.empty()) EXPECT_LE(silence, c.limit + 1s);
  }
  client.setWorkEvents({});
}

TEST_F(HttpClientTest, SlowButSteadyTransferOutlivesTheSilenceLimit) {
  // About 1.5 s of real dripping at 100 ms of virtual time per pump call:
  // far beyond the limit in total, never silent that long.
  const std::string content = sampleContent(3000);
  server.serveText(kPackage, content);
  server.addFault(kPackage, Fault::drip(2000));
  client.setSilenceLimit(10s);
  onPump = [&] { clock.advance(100ms); };

  net::MemoryBody body;
  client.get(server.url(kPackage), body);

  EXPECT_TRUE(body.bytes() == content);
  EXPECT_GT(clock.elapsed(), 10s) << "the drip was too fast to show anything";
}

TEST_F(HttpClientTest, ExceptionFromAnEventReachesTheCallerAndLeavesTheClientUsable) {
  const std::string content = sampleContent(1024 * 1024);
  server.serveText(kPackage, content);
  WorkLog log;
  client.setWorkEvents(log.events([](std::int64_t) { throw std::runtime_error("falha na tela"); }));

  net::MemoryBody body;
  EXPECT_THROW(client.get(server.url(kPackage), body), std::runtime_error);
  EXPECT_FALSE(client.connected());
  EXPECT_EQ(log.ends, 1);

  client.setWorkEvents({});
  net::MemoryBody again;
  client.get(server.url(kPackage), again);
  EXPECT_TRUE(again.bytes() == content);
}

}  // namespace
}  // namespace nettest
