// The updater's two ways of fetching a file, as a program of its own so the
// benchmark can time it and read its peak memory like curl's:
//   net_fetch file URL OUT     GET straight into OUT (DownloadFile)
//   net_fetch memory URL OUT   HEAD, GET into memory, then OUT written (a package pass)
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "net/body_sink.h"
#include "net/http_client.h"
#include "sysutil/clock.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "file") != 0 && std::strcmp(argv[1], "memory") != 0)) {
    std::fprintf(stderr, "usage: %s file|memory URL OUT\n", argv[0]);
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
      net::MemoryBody body;
      client.get(url, body);
      if (static_cast<std::int64_t>(body.size()) != client.responseContentLength()) {
        std::fprintf(stderr, "length %zu differs from Content-Length\n", body.size());
        return 1;
      }
      net::FileBody file(out);
      file.append(body.bytes().data(), body.size());
      file.close();
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "net_fetch: %s\n", error.what());
    return 1;
  }
  return percent == 100 ? 0 : 1;
}
