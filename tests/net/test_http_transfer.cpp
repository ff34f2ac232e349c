// Transfers that succeed: HEAD, GET into memory and into a file, progress
// events, bodies without a length, redirects and the request headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "http_client_fixture.h"
#include "net/body_sink.h"

namespace nettest {
namespace {

using testhttp::Fault;
using testhttp::Framing;

// Checks successful transfers from three sides: the bytes that reach the body, the status code and
// content length the client reports afterwards, and the requests the server recorded. Progress is
// followed through a WorkLog whose events are set on the client before the transfer: a begin with
// the announced length, rising byte counts, then an end. Faults serve here to change the framing,
// the announced length or the target without making the transfer fail.
constexpr const char* kPackage = "/AtualizacaoSistema/Scripts.7z";

// The HEAD answer announces 100,000 bytes but carries none, so the length is known while no work
// event may fire, not even an end.
TEST_F(HttpClientTest, HeadGivesTheContentLengthAndNoBodyEvents) {
  server.serveText(kPackage, sampleContent(100'000));
  WorkLog log;
  client.setWorkEvents(log.events());

  client.head(server.url(kPackage));

  EXPECT_EQ(client.responseContentLength(), 100'000);
  EXPECT_EQ(client.responseCode(), 200);
  EXPECT_TRUE(log.begins.empty());
  EXPECT_TRUE(log.works.empty());
  EXPECT_EQ(log.ends, 0);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].method, "HEAD");
}

TEST_F(HttpClientTest, GetIntoMemoryAndIntoAFileIsByteExact) {
  // Several receive blocks and a tail that fills none of them.
  const std::string content = sampleContent(3 * 1024 * 1024 + 17);
  server.serveText(kPackage, content);

  net::MemoryBody memory;
  client.get(server.url(kPackage), memory);
  EXPECT_TRUE(memory.bytes() == content) << "memory body differs, size " << memory.size();
  EXPECT_EQ(client.responseContentLength(), static_cast<std::int64_t>(content.size()));

  const auto path = scratch / "Scripts.7z";
  std::filesystem::create_directories(scratch.path());
  {
    std::ofstream stale(path);
    stale << "an older and much longer file that must not survive the download........................";
  }
  // Opening the body must drop the stale content, since the comparison below allows nothing but
  // the downloaded bytes.
  net::FileBody file(path);
  client.get(server.url(kPackage), file);
  // Closed before it is read back, because the comparison needs all bytes to be in the file.
  file.close();
  EXPECT_TRUE(readFile(path) == content) << "file body differs, size " << std::filesystem::file_size(path);
}

// The work counts are running totals, not block sizes, so the last one equals the 2,097,157 bytes
// given to begin.
TEST_F(HttpClientTest, WorkEventsRunFromTheAnnouncedLengthToTheEnd) {
  const std::string content = sampleContent(2 * 1024 * 1024 + 5);
  const auto size = static_cast<std::int64_t>(content.size());
  server.serveText(kPackage, content);
  WorkLog log;
  client.setWorkEvents(log.events());

  net::MemoryBody body;
  client.get(server.url(kPackage), body);

  EXPECT_EQ(log.begins, std::vector<std::int64_t>{size});
  ASSERT_GT(log.works.size(), 1u) << "expected progress block by block";
  EXPECT_TRUE(std::is_sorted(log.works.begin(), log.works.end()));
  // Sorted and without equal neighbours means strictly rising.
  EXPECT_EQ(std::adjacent_find(log.works.begin(), log.works.end()), log.works.end()) << "a block of no bytes";
  EXPECT_EQ(log.works.back(), size);
  EXPECT_EQ(log.ends, 1);
  EXPECT_TRUE(log.endCameLast);
}

// An unknown length is 0 for the begin event but -1 from responseContentLength. A chunked body
// ends with its last chunk, a close-delimited one with the connection, so here the close is a
// normal end and not an error.
TEST_F(HttpClientTest, BodyWithoutALengthAnnouncesZero) {
  for (Framing framing : {Framing::Chunked, Framing::CloseDelimited}) {
    SCOPED_TRACE(framing == Framing::Chunked ? "chunked" : "close-delimited");
    // Large enough that the memory body has to grow more than once.
    const std::string content = sampleContent(5 * 1024 * 1024 + 3, 7);
    server.serveText(kPackage, content);
    server.clearFaults(kPackage);
    server.addFault(kPackage, Fault::framing(framing));
    WorkLog log;
    client.setWorkEvents(log.events());

    net::MemoryBody body;
    client.get(server.url(kPackage), body);

    EXPECT_TRUE(body.bytes() == content);
    EXPECT_EQ(client.responseContentLength(), -1);
    EXPECT_EQ(log.begins, std::vector<std::int64_t>{0});
    ASSERT_FALSE(log.works.empty());
    EXPECT_EQ(log.works.back(), static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(log.ends, 1);
  }
}

// The announced length decides where the body ends: 40,000 of the 50,000 bytes are taken, the
// other 10,000 never reach the body, and get returns without an error.
TEST_F(HttpClientTest, LongerBodyThanAnnouncedYieldsOnlyTheAnnouncedBytes) {
  const std::string content = sampleContent(50'000);
  server.serveText(kPackage, content);
  server.addFault(kPackage, Fault::announceLength(40'000));
  WorkLog log;
  client.setWorkEvents(log.events());

  net::MemoryBody body;
  client.get(server.url(kPackage), body);

  EXPECT_TRUE(body.bytes() == content.substr(0, 40'000)) << "got " << body.size() << " bytes";
  EXPECT_EQ(client.responseContentLength(), 40'000);
  ASSERT_FALSE(log.works.empty());
  EXPECT_EQ(log.works.back(), 40'000);
}

// The first redirect is given a bare path, the second a full URL, so both forms of target are
// followed. The code and length read afterwards belong to the last answer, not to a redirect.
TEST_F(HttpClientTest, RedirectsAreFollowed) {
  const std::string content = sampleContent(20'000, 3);
  server.serveText("/novo/Quelix.7z", content);
  server.addFault("/Quelix.7z", Fault::redirect("/antigo/Quelix.7z", 301));
  server.addFault("/antigo/Quelix.7z", Fault::redirect(server.url("/novo/Quelix.7z"), 302));

  net::MemoryBody body;
  client.get(server.url("/Quelix.7z"), body);
  EXPECT_TRUE(body.bytes() == content);
  EXPECT_EQ(client.responseCode(), 200);

  client.head(server.url("/Quelix.7z"));
  EXPECT_EQ(client.responseContentLength(), 20'000);

  std::vector<std::string> targets;
  for (const auto& request : server.requests()) targets.push_back(request.method + " " + request.target);
  // Each hop is a request of its own, and a HEAD stays a HEAD down the whole chain.
  EXPECT_EQ(targets, (std::vector<std::string>{"GET /Quelix.7z", "GET /antigo/Quelix.7z", "GET /novo/Quelix.7z",
                                               "HEAD /Quelix.7z", "HEAD /antigo/Quelix.7z", "HEAD /novo/Quelix.7z"}));
}

// The second GET repeats the first on the same client. No Range and all 1000 bytes again show that
// it does not resume from the earlier transfer.
TEST_F(HttpClientTest, EveryRequestCarriesTheUserAgentAndAcceptAndStartsAtByteZero) {
  server.serveText(kPackage, sampleContent(1000));

  client.head(server.url(kPackage));
  net::MemoryBody first;
  client.get(server.url(kPackage), first);
  net::MemoryBody second;
  client.get(server.url(kPackage), second);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "HEAD");
  for (const auto& request : requests) {
    SCOPED_TRACE(request.method);
    EXPECT_EQ(request.header("User-Agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36");
    EXPECT_EQ(request.header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(request.header("Range"), "");
  }
  EXPECT_EQ(second.size(), 1000u);
}

}  // namespace
}  // namespace nettest
