// A statement that keeps the server busy: the connection waits on its socket in
// short slices and hands each one to the window, whichever way the statement is sent.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "db/script_runner.h"
#include "support/test_database.h"

namespace {

using test_support::ScratchSchema;

// Both callbacks capture this, so they count into this very object; a copy of it would see
// nothing.
struct SliceCounter {
  int slices = 0;
  int ends = 0;
  // No count can be -1, so comparing it with slices fails when the end was never told.
  int slicesAtEnd = -1;

  db::ServerWait wait() {
    return {[this] { ++slices; }, [this] {
              ++ends;
              slicesAtEnd = slices;
            }};
  }
};

struct SentStatement {
  const char* how;
  std::function<std::string(db::Connection&)> run;  // gives what the server answered
};

// The query has to be open and on a row.
std::string firstField(db::Query& query) { return query.fieldByName(query.fieldNames().at(0)).asString(); }

TEST(ServerWait, LongStatementIsWaitedForInSlicesHowEverItIsSent) {
  const SentStatement cases[] = {
      {"plain statement", [](db::Connection& c) { return std::to_string(c.execute("DO SLEEP(0.4)")); }},
      {"query text",
       [](db::Connection& c) {
         db::Query query(c);
         query.setSql("SELECT SLEEP(0.4) AS s");
         query.open();
         return firstField(query);
       }},
      {"query with parameters",
       [](db::Connection& c) {
         db::Query query(c);
         query.setSql("SELECT SLEEP(?) AS s");
         query.open({0.4});
         return firstField(query);
       }},
      {"script",
       [](db::Connection& c) {
         db::ScriptRunner script(c, {});
         script.setSql("DO SLEEP(0.4);\nSET @after_sleep = 7;\n");
         script.execute();
         db::Query query(c);
         query.setSql("SELECT @after_sleep");
         query.open();
         return firstField(query);
       }},
  };
  // DO reports 0 affected rows and an undisturbed SLEEP gives 0. The 7 is read from a session
  // variable, so it shows that the script went on to its second statement on the same connection.
  const char* answers[] = {"0", "0", "0", "7"};
  ScratchSchema schema;
  int index = 0;
  for (const SentStatement& sent : cases) {
    SCOPED_TRACE(sent.how);
    db::Connection connection(schema.settings());
    SliceCounter counter;
    connection.setServerWait(counter.wait());
    connection.open();
    EXPECT_EQ(sent.run(connection), answers[index++]);
    // 400 ms in slices of 20 ms: well over five slices even on a busy machine.
    EXPECT_GE(counter.slices, 5);
    // At least one and not exactly one, since the script case sends several statements over the
    // connection.
    EXPECT_GE(counter.ends, 1);
    EXPECT_EQ(counter.slicesAtEnd, counter.slices) << "the end is told after the last slice";
  }
}

// The victim is busy with its own statement, so a second connection sends the KILL, from inside
// the victim's slice callback.
TEST(ServerWait, ConnectionKilledDuringTheWaitGivesTheLostConnectionError) {
  ScratchSchema schema;
  db::Connection victim(schema.settings());
  victim.open();
  db::Query id(victim);
  id.setSql("SELECT CONNECTION_ID() AS id");
  id.open();
  // Read before the wait is set, so the slices counted below belong to the SLEEP alone.
  const std::string victimId = firstField(id);

  db::Connection killer(schema.settings());
  killer.open();
  int slices = 0;
  victim.setServerWait({[&] {
                          // Equality, not >=, so that the KILL is sent once even if further slices
                          // follow.
                          if (++slices == 3) killer.execute("KILL CONNECTION " + victimId);
                        },
                        {}});
  try {
    victim.execute("DO SLEEP(5)");
    FAIL() << "the killed statement reported success";
  } catch (const db::Error& error) {
    // Lost connection during a query, server gone away, or connection killed: which of them
    // arrives depends on the moment the loss is noticed.
    EXPECT_TRUE(error.number() == 2013u || error.number() == 2006u || error.number() == 1927u) << error.what();
  }
  EXPECT_GE(slices, 3);
  // The full 5 s would take about 250 slices of 20 ms, so fewer than 200 means the wait ended
  // early.
  EXPECT_LT(slices, 200) << "the wait went on after the connection was gone";
}

}  // namespace
