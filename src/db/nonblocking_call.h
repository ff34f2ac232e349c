// Runs one call of MariaDB Connector/C's non-blocking interface to its end,
// waiting on the connection's socket in slices so that the window can repaint
// between them. Only for the .cpp files of db/: it needs the connector's header.
#pragma once

#include <mysql.h>

#include "db/server_wait.h"

namespace db {

// Waits until the socket is ready for what `status` asks (MYSQL_WAIT_*) or the
// connector's own timeout runs out; gives the status to continue the call with.
int awaitServer(MYSQL* mysql, int status, const ServerWait& wait, bool& waited);

// `start` and `resume(status)` are the call's _start and _cont functions with
// their arguments bound; each gives the connector's status (0 when done).
template <typename Start, typename Resume>
void runNonBlocking(MYSQL* mysql, const ServerWait& wait, Start start, Resume resume) {
  int status = start();
  bool waited = false;
  while (status != 0) status = resume(awaitServer(mysql, status, wait, waited));
  if (waited && wait.afterWaiting) wait.afterWaiting();
}

// mysql_real_query, mysql_store_result and mysql_next_result, waiting as above.
int realQuery(MYSQL* mysql, const ServerWait& wait, const char* sql, unsigned long length);
MYSQL_RES* storeResult(MYSQL* mysql, const ServerWait& wait);
int nextResult(MYSQL* mysql, const ServerWait& wait);

}  // namespace db
