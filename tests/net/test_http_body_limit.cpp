// The body limit of a GET: bodies that never end, bodies announced longer than
// the limit, and bodies that fit it exactly.
#include <gtest/gtest.h>

#include <vector>

#include "http_client_fixture.h"
#include "net/body_sink.h"

namespace nettest {
namespace {

using net::HttpErrorKind;
using testhttp::Fault;
using testhttp::Framing;

constexpr const char* kPackage = "/AtualizacaoSistema/pacotes/Quelix.7z";
constexpr std::int64_t kLimit = 1'000'000;

struct LimitCase {
  const char* name;
  std::vector<Fault> faults;
  std::size_t contentSize;
  bool fits;                  // the body stays within the limit
  bool bodyBytesBeforeError;  // some of it reached the sink before the transfer failed
};

TEST_F(HttpClientTest, BodyLimitStopsEndlessAndOverlongBodiesAndLetsFittingOnesThrough) {
  const LimitCase cases[] = {
      {"endless body ended by closing",
       {Fault::framing(Framing::CloseDelimited), Fault::endless()},
       70'000,
       false,
       true},
      {"endless chunked body", {Fault::framing(Framing::Chunked), Fault::endless()}, 70'000, false, true},
      {"announced length one byte over", {}, static_cast<std::size_t>(kLimit) + 1, false, false},
      {"announced length far over, body short", {Fault::announceLength(std::int64_t{1} << 50)}, 10, false, false},
      {"announced length exactly the limit", {}, static_cast<std::size_t>(kLimit), true, true},
      {"chunked body exactly the limit",
       {Fault::framing(Framing::Chunked)},
       static_cast<std::size_t>(kLimit),
       true,
       true},
      {"chunked body one byte over",
       {Fault::framing(Framing::Chunked)},
       static_cast<std::size_t>(kLimit) + 1,
       false,
       true},
  };
  std::filesystem::create_directories(scratch.path());
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string content = sampleContent(c.contentSize);
    server.serveText(kPackage, content);
    server.clearFaults(kPackage);
    for (const Fault& fault : c.faults) server.addFault(kPackage, fault);
    const std::size_t requestsBefore = server.requests().size();
    WorkLog log;
    client.setWorkEvents(log.events());

    const auto path = scratch / "Quelix.7z.part";
    std::optional<net::HttpError> error;
    {
      net::FileBody file(path);
      try {
        client.get(server.url(kPackage), file, kLimit);
      } catch (const net::HttpError& failure) {
        error = failure;
      }
    }

    EXPECT_EQ(server.requests().size(), requestsBefore + 1);
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(log.ends, static_cast<int>(log.begins.size()));
    const auto stored = static_cast<std::int64_t>(std::filesystem::file_size(path));
    EXPECT_LE(stored, kLimit);
    if (c.fits) {
      EXPECT_FALSE(error) << error->what();
      EXPECT_TRUE(readFile(path) == content);
      continue;
    }
    if (!error) {
      ADD_FAILURE() << "the transfer did not fail";
      continue;
    }
    EXPECT_EQ(error->kind(), HttpErrorKind::BodyTooLarge);
    EXPECT_STREQ(error->what(), "Body larger than 1000000 bytes");
    if (c.bodyBytesBeforeError) {
      EXPECT_GT(stored, 0);
    } else {
      // Refused on its headers: nothing of it was stored or shown.
      EXPECT_EQ(stored, 0);
      EXPECT_TRUE(log.begins.empty());
    }
  }

  // The limit is the request's own: the next one without it takes any length.
  server.clearFaults(kPackage);
  client.setWorkEvents({});
  const std::string large = sampleContent(static_cast<std::size_t>(kLimit) + 5);
  server.serveText(kPackage, large);
  net::MemoryBody body;
  client.get(server.url(kPackage), body);
  EXPECT_TRUE(body.bytes() == large);
}

}  // namespace
}  // namespace nettest
