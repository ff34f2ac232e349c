#include "db/nonblocking_call.h"

#include <algorithm>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

namespace db {
namespace {

// Polls the socket for at most `timeout`; the MYSQL_WAIT_* events that came, 0 when none.
int pollSocket(my_socket socket, int status, std::chrono::milliseconds timeout) {
  short events = 0;
  if (status & MYSQL_WAIT_READ) events |= POLLIN;
  if (status & MYSQL_WAIT_WRITE) events |= POLLOUT;
  if (status & MYSQL_WAIT_EXCEPT) events |= POLLPRI;
#ifdef _WIN32
  WSAPOLLFD entry{static_cast<SOCKET>(socket), events, 0};
  const int ready = ::WSAPoll(&entry, 1, static_cast<INT>(timeout.count()));
#else
  pollfd entry{static_cast<int>(socket), events, 0};
  const int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
#endif
  if (ready <= 0) return 0;
  // A closed or broken socket: the connector tries what it waited for and reads the failure itself.
  if (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) return status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE);
  int came = 0;
  if (entry.revents & POLLIN) came |= MYSQL_WAIT_READ;
  if (entry.revents & POLLOUT) came |= MYSQL_WAIT_WRITE;
  if (entry.revents & POLLPRI) came |= MYSQL_WAIT_EXCEPT;
  return came;
}

}  // namespace

int awaitServer(MYSQL* mysql, int status, const ServerWait& wait, bool& waited) {
  using Clock = std::chrono::steady_clock;
  const bool bounded = (status & MYSQL_WAIT_TIMEOUT) != 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(bounded ? mysql_get_timeout_value_ms(mysql) : 0);
  const auto slice = std::max(wait.slice, std::chrono::milliseconds(1));
  for (;;) {
    auto timeout = slice;
    if (bounded) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left <= std::chrono::milliseconds(0)) return MYSQL_WAIT_TIMEOUT;
      timeout = std::min(timeout, left);
    }
    if (const int ready = pollSocket(mysql_get_socket(mysql), status, timeout)) return ready;
    waited = true;
    if (wait.whileWaiting) wait.whileWaiting();
  }
}

int realQuery(MYSQL* mysql, const ServerWait& wait, const char* sql, unsigned long length) {
  int failed = 0;
  runNonBlocking(
      mysql, wait, [&] { return mysql_real_query_start(&failed, mysql, sql, length); },
      [&](int status) { return mysql_real_query_cont(&failed, mysql, status); });
  return failed;
}

MYSQL_RES* storeResult(MYSQL* mysql, const ServerWait& wait) {
  MYSQL_RES* result = nullptr;
  runNonBlocking(
      mysql, wait, [&] { return mysql_store_result_start(&result, mysql); },
      [&](int status) { return mysql_store_result_cont(&result, mysql, status); });
  return result;
}

int nextResult(MYSQL* mysql, const ServerWait& wait) {
  int more = 0;
  runNonBlocking(
      mysql, wait, [&] { return mysql_next_result_start(&more, mysql); },
      [&](int status) { return mysql_next_result_cont(&more, mysql, status); });
  return more;
}

}  // namespace db
