// An https base address works like an http one, against a real web server.
#include <gtest/gtest.h>

#include <fstream>

#include "http_client_fixture.h"
#include "net/body_sink.h"
#include "support/http/nginx_server.h"

namespace nettest {
namespace {

using net::HttpErrorKind;

// Runs a real nginx over https on one file in the scratch folder and fetches that file with and
// without the server's certificate trusted by the client. SetUp writes the file before it starts
// the server, and TearDown stops the server again.
class HttpsTest : public HttpClientTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::is_directory(scratch.path()));
    std::filesystem::create_directories(scratch / "www" / "AtualizacaoSistema");
    // The temporary stream closes at the end of this statement, so the file is complete when nginx
    // starts.
    std::ofstream(scratch / "www" / "AtualizacaoSistema" / "7z.dll", std::ios::binary) << content;
    nginx.emplace(scratch / "www", /*https=*/true);
  }
  void TearDown() override { nginx.reset(); }

  const std::string content = sampleContent(1024 * 1024 + 3);
  std::optional<testhttp::NginxServer> nginx;
};

TEST_F(HttpsTest, TrustedServerServesHeadAndGet) {
  client.setTrustedCertificates(nginx->certificateFile());
  const std::string url = nginx->url("/AtualizacaoSistema/7z.dll");
  ASSERT_EQ(url.substr(0, 8), "https://");

  client.head(url);
  EXPECT_EQ(client.responseContentLength(), static_cast<std::int64_t>(content.size()));
  net::MemoryBody body;
  client.get(url, body);
  EXPECT_TRUE(body.bytes() == content);
}

// The client is not given the certificate here, so the connection fails as a network error before
// any body byte arrives.
TEST_F(HttpsTest, UntrustedCertificateIsRefused) {
  net::MemoryBody body;
  const auto error = errorOf([&] { client.get(nginx->url("/AtualizacaoSistema/7z.dll"), body); });

  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), HttpErrorKind::Network);
  EXPECT_NE(std::string(error->what()).find("certificate"), std::string::npos) << error->what();
  EXPECT_EQ(body.size(), 0u);
}

}  // namespace
}  // namespace nettest
