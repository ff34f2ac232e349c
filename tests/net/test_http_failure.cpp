// Transfers that fail: error statuses, refused connections, servers that
// close early, and bodies that cannot be stored.
#include <gtest/gtest.h>

#include <system_error>

#include "http_client_fixture.h"
#include "net/body_sink.h"
#include "support/free_port.h"

namespace nettest {
namespace {

using net::HttpErrorKind;
using testhttp::Fault;
using testhttp::Framing;

// Provokes failed transfers, partly through faults set on paths of the local test server, and
// checks what reaches the caller: the error's kind, its text, and how many bytes the body had
// taken by then. The fixture's one client and server are shared by all rounds of a table, so the
// loops clear the path's faults and attach a new WorkLog before each case. The kinds keep server
// answers, network trouble, early closes and local write failures apart.
constexpr const char* kPackage = "/AtualizacaoSistema/Scripts.7z";

struct StatusCase {
  int code;
  std::optional<std::string> reason;  // as the server sends it; none: the usual one
  const char* message;
};

// GET and HEAD must report the same line. For 599 with an empty reason there is no usual phrase to
// fall back on, so the text ends right after the code.
TEST_F(HttpClientTest, ErrorStatusReadsAsTheStatusLine) {
  const StatusCase cases[] = {
      {404, std::nullopt, "HTTP/1.1 404 Not Found"},
      {503, std::nullopt, "HTTP/1.1 503 Service Unavailable"},
      {404, "Arquivo Inexistente", "HTTP/1.1 404 Arquivo Inexistente"},
      {404, "", "HTTP/1.1 404 Not Found"},  // no reason sent: the usual one stands in
      {599, "", "HTTP/1.1 599"},
      {300, "Multiple Choices", "HTTP/1.1 300 Multiple Choices"},  // a redirect without a Location
  };
  server.serveText(kPackage, "the real file");
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.message);
    // Faults add up on a path; without this the 503 round would still carry the 404 fault.
    server.clearFaults(kPackage);
    server.addFault(kPackage, Fault::status(c.code, c.reason));
    WorkLog log;
    client.setWorkEvents(log.events());

    net::MemoryBody body;
    const auto getError = errorOf([&] { client.get(server.url(kPackage), body); });
    const auto headError = errorOf([&] { client.head(server.url(kPackage)); });

    ASSERT_TRUE(getError && headError);
    EXPECT_EQ(getError->kind(), HttpErrorKind::HttpStatus);
    EXPECT_EQ(getError->statusCode(), c.code);
    EXPECT_STREQ(getError->what(), c.message);
    EXPECT_STREQ(headError->what(), c.message);
    EXPECT_EQ(body.size(), 0u) << "the error page must not pass for the file";
    // A begin for the error page is neither required nor forbidden here, but each begin needs its
    // end.
    EXPECT_EQ(log.ends, static_cast<int>(log.begins.size()));
    EXPECT_FALSE(client.connected());
  }
}

// The target was never given content, so following the redirect ends in the server's own 404, and
// the error must carry that last status.
TEST_F(HttpClientTest, RedirectToAMissingFileReportsTheFinalStatus) {
  server.addFault("/Quelix.7z", Fault::redirect("/nao-existe.7z"));

  net::MemoryBody body;
  const auto error = errorOf([&] { client.get(server.url("/Quelix.7z"), body); });

  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), HttpErrorKind::HttpStatus);
  EXPECT_STREQ(error->what(), "HTTP/1.1 404 Not Found");
}

TEST_F(HttpClientTest, RefusedConnectionGivesLibcurlsText) {
  const std::string url = "http://127.0.0.1:" + std::to_string(testsupport::unusedLoopbackPort()) + kPackage;

  net::MemoryBody body;
  const auto error = errorOf([&] { client.get(url, body); });

  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), HttpErrorKind::Network);
  EXPECT_NE(std::string(error->what()).find("Couldn't connect to server"), std::string::npos) << error->what();
}

TEST_F(HttpClientTest, UnsupportedSchemeIsRefusedBeforeAnyRequest) {
  net::MemoryBody body;
  const auto error = errorOf([&] { client.get("file:///etc/passwd", body); });

  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), HttpErrorKind::Network);
  EXPECT_EQ(body.size(), 0u);
}

struct EarlyCloseCase {
  const char* name;
  std::vector<Fault> faults;
  std::size_t bytesDelivered;
};

// A body shows as short in two ways: fewer bytes than announced, as with 200,000 of 200,500, or a
// chunked body that stops without its last chunk, as at 70,000.
TEST_F(HttpClientTest, ServerClosingEarlyReadsConnectionClosedGracefully) {
  const std::string content = sampleContent(200'000);
  const EarlyCloseCase cases[] = {
      {"cut after 1000 bytes", {Fault::cutAfter(1000)}, 1000},
      {"cut right after the headers", {Fault::cutAfter(0)}, 0},
      {"closed before any header", {Fault::closeBeforeResponse()}, 0},
      {"announced length above the body", {Fault::announceLength(200'500)}, 200'000},
      {"chunked body cut", {Fault::framing(Framing::Chunked), Fault::cutAfter(70'000)}, 70'000},
  };
  server.serveText(kPackage, content);
  // FileBody throws when the folder is missing, as the last test shows.
  std::filesystem::create_directories(scratch.path());
  for (const EarlyCloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearFaults(kPackage);
    for (const Fault& fault : c.faults) server.addFault(kPackage, fault);
    WorkLog log;
    client.setWorkEvents(log.events());

    const auto path = scratch / "Scripts.7z";
    std::optional<net::HttpError> error;
    {
      // The inner block destroys the FileBody before the file is read back. Opening must also drop
      // earlier content: the second case expects an empty file where the first left 1000 bytes.
      net::FileBody file(path);
      error = errorOf([&] { client.get(server.url(kPackage), file); });
    }

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpErrorKind::ConnectionClosed);
    EXPECT_STREQ(error->what(), "Connection Closed Gracefully.");
    // The net layer only reports: the file keeps what arrived.
    EXPECT_TRUE(readFile(path) == content.substr(0, c.bytesDelivered))
        << "file holds " << std::filesystem::file_size(path) << " bytes";
    // Cases that deliver nothing may report no progress at all.
    if (!log.works.empty()) EXPECT_EQ(log.works.back(), static_cast<std::int64_t>(c.bytesDelivered));
    EXPECT_EQ(log.ends, static_cast<int>(log.begins.size()));
  }

  // The next pass on the same client starts afresh and completes.
  server.clearFaults(kPackage);
  // The last round's log is out of scope by now, so its events are detached before the client is
  // used again.
  client.setWorkEvents({});
  net::MemoryBody body;
  client.get(server.url(kPackage), body);
  EXPECT_TRUE(body.bytes() == content);
}

TEST_F(HttpClientTest, BodyThatCannotBeStoredIsALocalWriteError) {
  server.serveText(kPackage, sampleContent(100'000));

  // On Linux /dev/full opens normally but writes to it fail with ENOSPC, so the transfer works and
  // only storing the bytes fails.
  net::FileBody full("/dev/full");
  const auto error = errorOf([&] { client.get(server.url(kPackage), full); });

  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), HttpErrorKind::LocalWrite);
  EXPECT_NE(std::string(error->what()).find(std::system_category().message(ENOSPC)), std::string::npos)
      << error->what();
}

TEST_F(HttpClientTest, FileThatCannotBeCreatedFailsBeforeAnyRequest) {
  EXPECT_THROW(net::FileBody(scratch / "pasta-inexistente" / "7zG.exe"), std::system_error);
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace nettest
