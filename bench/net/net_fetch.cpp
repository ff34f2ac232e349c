// The updater's two ways of fetching a file, as a program of its own so the
// benchmark can time it and read its peak memory like curl's:
//   net_fetch file URL OUT      GET straight into OUT (DownloadFile)
//   net_fetch package URL OUT   HEAD, GET into OUT's part file, renamed to OUT
//                               once it has the announced length (a package pass)
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "net/body_sink.h"
#include "net/http_client.h"
#include "net/part_file_body.h"
#include "sysutil/clock.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "file") != 0 && std::strcmp(argv[1], "package") != 0)) {
    std::fprintf(stderr, "usage: %s file|package URL OUT\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  const std::string url = argv[2];
  const std::string out = argv[3];

  sysutil::SystemClock clock;
  long pumps = 0;
  net::HttpClient client(clock, [&pumps] { ++pumps; });
  // The window's progress handler does this much arithmetic per block.
  std::int64_t announced = 0;
  int percent = 0;
  net::WorkEvents events;
  events.begin = [&](std::int64_t length) { announced = length; };
  events.work = [&](std::int64_t received) {
    if (announced > 0) percent = static_cast<int>(received * 100 / announced);
  };
  client.setWorkEvents(events);

  try {
    if (mode == "file") {
      net::FileBody file(out);
      client.get(url, file);
      file.close();
    } else {
      client.head(url);
      net::PartFileBody body(out);
      client.get(url, body);
      if (body.size() != client.responseContentLength()) {
        std::fprintf(stderr, "length %lld differs from Content-Length\n", static_cast<long long>(body.size()));
        return 1;
      }
      body.keep();
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "net_fetch: %s\n", error.what());
    return 1;
  }
  return percent == 100 ? 0 : 1;
}
