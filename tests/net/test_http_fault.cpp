// The test server's limited faults, which the update-run tests lean on to
// make a package fail a set number of passes and then succeed.
#include <gtest/gtest.h>

#include "http_client_fixture.h"
#include "net/body_sink.h"

namespace nettest {
namespace {

using testhttp::Fault;

TEST_F(HttpClientTest, LimitedFaultIsUsedUpByGetRequestsOnly) {
  const std::string path = "/pacotes/Dravon.7z";
  server.serveText(path, "conteudo");
  server.addFault(path, Fault::status(503).onlyFor(2));

  // Each pass is a HEAD then a GET; the HEAD sees what its GET will see.
  std::vector<int> seen;
  for (int pass = 0; pass < 3; ++pass) {
    try {
      client.head(server.url(path));
      seen.push_back(client.responseCode());
    } catch (const net::HttpError& error) {
      seen.push_back(error.statusCode());
    }
    try {
      net::MemoryBody body;
      client.get(server.url(path), body);
      seen.push_back(client.responseCode());
    } catch (const net::HttpError& error) {
      seen.push_back(error.statusCode());
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{503, 503, 503, 503, 200, 200}));
}

}  // namespace
}  // namespace nettest
