// The script runner on the private MariaDB server: statements one by one,
// the before/after/error events, continue and break, and script file texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/query.h"
#include "db/script_runner.h"
#include "support/scratch_folder.h"
#include "support/test_database.h"

namespace {

using test_support::ScratchSchema;

// The script names `cest` without a schema, so the account's settings have to select the schema
// that holds it; the first test below then looks for the trigger in `quelix`. Inside the body
// there is no semicolon, only the one after END that closes the CREATE.
const std::string kTriggerTest =
    "DROP TRIGGER IF EXISTS `TriggerTest`;\n"
    "CREATE TRIGGER `TriggerTest` AFTER DELETE ON `cest`\n"
    "  FOR EACH ROW BEGIN\n"
    "END;\n";

// Gives the first field of each row as text, in the order the server sends the rows, and an empty
// vector for an empty result. The field is looked up by the name the server reports, so a query
// may select an expression such as CONCAT(...) without an alias.
std::vector<std::string> column(db::Connection& connection, const std::string& sql) {
  db::Query query(connection);
  query.setSql(sql);
  query.open();
  std::vector<std::string> values;
  for (; !query.eof(); query.next()) values.push_back(query.fieldByName(query.fieldNames().at(0)).asString());
  return values;
}

// Holds its own copies of the texts, because runTriggerTest returns these entries after its runner
// and connection are gone.
struct SeenError {
  std::string statement;
  unsigned number;
  std::string message;
};

// Runs the trigger-privilege test script as the given account and returns the errors it met.
std::vector<SeenError> runTriggerTest(const db::ConnectionSettings& account) {
  db::Connection connection(account);
  connection.open();
  db::ScriptRunner runner(connection, nullptr);
  runner.setSql(kTriggerTest);
  std::vector<SeenError> errors;
  // Continue makes the run go on to the CREATE even when the DROP fails, so the vector lists the
  // errors of the whole script and not only the first.
  runner.onError = [&](const db::Statement& statement, const db::Error& error) {
    errors.push_back({std::string(statement.text), error.number(), error.what()});
    return db::ErrorAction::Continue;
  };
  runner.execute();
  return errors;
}

// The schemas are reloaded first, so a trigger left by an earlier test cannot satisfy the check.
TEST(ScriptRunnerTriggerTest, RunsAsTwoStatementsForAnAccountThatMayCreateTriggers) {
  test_support::reloadFixedSchemas();
  const auto errors = runTriggerTest(test_support::triggerAccountSettings());
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front().message;

  // Root does the looking, so the result does not depend on what the tested account may see in
  // information_schema.
  db::Connection root(test_support::rootSettings());
  root.open();
  EXPECT_EQ(column(root,
                   "SELECT CONCAT(EVENT_OBJECT_TABLE, ' ', ACTION_TIMING, ' ', EVENT_MANIPULATION) FROM "
                   "information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = 'quelix' AND TRIGGER_NAME = 'TriggerTest'"),
            std::vector<std::string>{"cest AFTER DELETE"});

  // Run again: the DROP removes the trigger the first run left and the CREATE makes it anew.
  EXPECT_TRUE(runTriggerTest(test_support::triggerAccountSettings()).empty());
}

// After the reload there is no trigger to drop, and exactly one error is expected: DROP TRIGGER IF
// EXISTS has to pass and only the CREATE is refused, with 1142, the server's code for a command
// denied on a table.
TEST(ScriptRunnerTriggerTest, ServerDeniesTheTriggerToAnAccountWithoutThePrivilege) {
  test_support::reloadFixedSchemas();
  const auto errors = runTriggerTest(test_support::restrictedAccountSettings());
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 can match only at the start, so it serves as a prefix test without
  // searching the rest of the text.
  EXPECT_EQ(errors[0].statement.rfind("CREATE TRIGGER `TriggerTest`", 0), 0u);
  EXPECT_EQ(errors[0].number, 1142u);
  const std::string& message = errors[0].message;
  // The compared prefix stops after the @, because the host that follows depends on how the test
  // reaches the server.
  EXPECT_EQ(message.rfind("TRIGGER command denied to user '" + test_support::testServer().restrictedAccount + "'@", 0),
            0u)
      << message;
  EXPECT_NE(message.find("for table `quelix`.`cest`"), std::string::npos) << message;
}

// Gives each test its own schema with an empty table t, and a runner on an open connection. The
// runner is built while the connection is still closed; SetUp opens it before the test body runs.
class ScriptOnScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    connection.open();
    connection.execute("CREATE TABLE t (id INT PRIMARY KEY, nome VARCHAR(60) NULL)");
  }

  std::vector<std::string> ids() { return column(connection, "SELECT id FROM t ORDER BY id"); }

  // Members are built in this order and destroyed in reverse: the connection needs the schema's
  // settings, and the runner refers to the connection.
  ScratchSchema schema;
  db::Connection connection{schema.settings()};
  int messagesProcessed = 0;
  db::ScriptRunner runner{connection, [this] { ++messagesProcessed; }};
};

// The second statement fails with 1060 because SetUp already made the column `nome`. Whether id 2
// exists afterwards tells if the run went past the failure.
const std::string kScriptWithAFailure =
    "INSERT INTO t (id) VALUES (1);\n"
    "ALTER TABLE t ADD COLUMN nome VARCHAR(10);\n"
    "INSERT INTO t (id) VALUES (2);\n";

TEST_F(ScriptOnScratch, ContinueGoesOnAfterAFailingStatement) {
  runner.setSql(kScriptWithAFailure);
  std::vector<std::string> after;
  std::vector<SeenError> errors;
  runner.afterExecute = [&](const db::Statement& s) { after.emplace_back(s.text); };
  runner.onError = [&](const db::Statement& s, const db::Error& e) {
    errors.push_back({std::string(s.text), e.number(), e.what()});
    return db::ErrorAction::Continue;
  };
  runner.execute();

  EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2"}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].statement, "ALTER TABLE t ADD COLUMN nome VARCHAR(10)");
  EXPECT_EQ(errors[0].number, 1060u);
  EXPECT_EQ(errors[0].message, "Duplicate column name 'nome'");
  EXPECT_EQ(after, (std::vector<std::string>{"INSERT INTO t (id) VALUES (1)", "INSERT INTO t (id) VALUES (2)"}));
  // Three calls for three statements: the failing one counts too, although afterExecute was told
  // of only two.
  EXPECT_EQ(messagesProcessed, 3);
}

TEST_F(ScriptOnScratch, BreakStopsAtTheFailingStatement) {
  runner.setSql(kScriptWithAFailure);
  int errors = 0;
  runner.onError = [&](const db::Statement&, const db::Error&) {
    ++errors;
    return db::ErrorAction::Break;
  };
  runner.execute();
  EXPECT_EQ(ids(), std::vector<std::string>{"1"});
  EXPECT_EQ(errors, 1);

  // The runner is ready for the next execution; a break does not carry over.
  runner.setSql("INSERT INTO t (id) VALUES (5);");
  // The handler that answers Break is still set, but this statement succeeds and so never reaches
  // it. Row 1 remains from the first run.
  runner.execute();
  EXPECT_EQ(ids(), (std::vector<std::string>{"1", "5"}));
}

// With no onError set, the db::Error itself comes out of execute(). Row 1 stays, since what ran
// before the failure is not undone.
TEST_F(ScriptOnScratch, ErrorWithoutHandlerLeavesExecute) {
  runner.setSql(kScriptWithAFailure);
  try {
    runner.execute();
    // FAIL() returns from the test instead of throwing, so the catch below does not see it.
    FAIL() << "the error did not leave execute()";
  } catch (const db::Error& error) {
    EXPECT_EQ(error.number(), 1060u);
  }
  EXPECT_EQ(ids(), std::vector<std::string>{"1"});
}

// The event comes before each statement, so position is 1 for the first. At 2 only that statement
// is left out and 3 still runs; at 4 the break comes in time to keep the fourth from being sent,
// which leaves ids 1 and 3.
TEST_F(ScriptOnScratch, BeforeExecuteCanSkipAStatementOrBreakBeforeIt) {
  runner.setSql(
      "INSERT INTO t (id) VALUES (1); INSERT INTO t (id) VALUES (2); INSERT INTO t (id) VALUES (3); "
      "INSERT INTO t (id) VALUES (4);");
  ASSERT_EQ(runner.statementCount(), 4u);
  int position = 0;
  runner.beforeExecute = [&](const db::Statement&, bool& skip) {
    ++position;
    if (position == 2) skip = true;
    if (position == 4) runner.breakExecution();  // as the cancel button does between statements
  };
  runner.execute();
  EXPECT_EQ(ids(), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(position, 4);
}

// The exception has to come before the first event, so a handler is never told of a statement that
// had no chance to run.
TEST_F(ScriptOnScratch, ClosedConnectionRunsNothing) {
  runner.setSql("INSERT INTO t (id) VALUES (1);");
  bool eventSeen = false;
  runner.beforeExecute = [&](const db::Statement&, bool&) { eventSeen = true; };
  connection.close();
  EXPECT_THROW(runner.execute(), db::Error);
  EXPECT_FALSE(eventSeen);
}

TEST_F(ScriptOnScratch, RoutinesWrittenWithoutDelimiterWorkOnTheServer) {
  runner.setSql(
      "CREATE PROCEDURE enche(IN ate INT)\n"
      "BEGIN\n"
      "  DECLARE i INT DEFAULT 1;\n"
      "  WHILE i <= ate DO\n"
      "    IF i MOD 2 = 0 THEN\n"
      "      INSERT INTO t (id, nome) VALUES (i, 'par; sim');\n"
      "    ELSE\n"
      "      INSERT INTO t (id, nome) VALUES (i, CASE WHEN i = 1 THEN 'um' ELSE 'impar' END);\n"
      "    END IF;\n"
      "    SET i = i + 1;\n"
      "  END WHILE;\n"
      "  SELECT COUNT(*) FROM t;\n"
      "END;\n"
      "CREATE TRIGGER marca BEFORE INSERT ON t FOR EACH ROW\n"
      "  IF NEW.nome IS NULL THEN SET NEW.nome = 'sem nome'; END IF;\n"
      "CALL enche(4);\n"
      "SELECT nome FROM t;\n"
      "INSERT INTO t (id) VALUES (9);\n"
      "DELIMITER $$\n"
      "CREATE FUNCTION dobro(x INT) RETURNS INT DETERMINISTIC\n"
      "BEGIN\n"
      "  RETURN x * 2;\n"
      "END$$\n"
      "DELIMITER ;\n"
      "INSERT INTO t (id, nome) VALUES (dobro(5), 'dez');\n");
  // Procedure, trigger, CALL, SELECT, INSERT, function and INSERT make seven; the two DELIMITER
  // lines are not counted.
  ASSERT_EQ(runner.statementCount(), 7u);
  // CALL and SELECT send back rows nobody asks for here. The runner has to read them to the end,
  // or the server connection would refuse the next statement as out of sync. No onError is set, so
  // any failure would leave execute() and fail the test.
  runner.execute();
  // Ids 1 to 4 come from the loop, the odd ones through the CASE. Row 9 was inserted without a
  // name, so the trigger filled it in, and dobro(5) gives 10.
  EXPECT_EQ(column(connection, "SELECT CONCAT(id, '=', nome) FROM t ORDER BY id"),
            (std::vector<std::string>{"1=um", "2=par; sim", "3=impar", "4=par; sim", "9=sem nome", "10=dez"}));
}

// After C++ unescaping the first value is 'C:\', which closes only while backslash is an ordinary
// byte; the second, 'it\'s', needs it as an escape. The mode changes in the middle of the script,
// so no single mode could split all of it.
TEST_F(ScriptOnScratch, ReadsQuotesWithTheBackslashModeTheServerReports) {
  runner.setSql(
      "SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES');\n"
      "INSERT INTO t VALUES (1, 'C:\\');\n"
      "SET SESSION sql_mode = DEFAULT;\n"
      "INSERT INTO t VALUES (2, 'it\\'s');\n");
  std::vector<std::string> errors;
  runner.onError = [&](const db::Statement&, const db::Error& e) {
    errors.emplace_back(e.what());
    return db::ErrorAction::Continue;
  };
  runner.execute();
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(column(connection, "SELECT nome FROM t ORDER BY id"), (std::vector<std::string>{"C:\\", "it's"}));
}

// Only `source` is reported. The comments without a blank after the dashes are dropped and the
// apostrophe in one opens no quote, \g ends its INSERT, and `use` works without a terminator. It
// names the schema already in use, so the last INSERT still finds t.
TEST_F(ScriptOnScratch, ClientCommandIsAnErrorEntryWithItsLineAndLosesNothing) {
  runner.setSql(
      "--primeira carga\n"
      "INSERT INTO t (id) VALUES (1);\n"
      "source outra_carga.sql\n"
      "INSERT INTO t (id) VALUES (2);\n"
      "--don't forget\n"
      "INSERT INTO t (id) VALUES (3)\\g\n"
      "use " +
      schema.name() +
      "\n"
      "INSERT INTO t (id) VALUES (4);\n");
  struct Entry {
    std::string text;
    std::size_t line;
    unsigned number;
    std::string message;
  };
  std::vector<Entry> errors;
  runner.onError = [&](const db::Statement& s, const db::Error& e) {
    errors.push_back({std::string(s.text), s.line, e.number(), e.what()});
    return db::ErrorAction::Continue;
  };
  runner.execute();
  EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3", "4"}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "source outra_carga.sql");
  EXPECT_EQ(errors[0].line, 3u);
  // Zero, because the error comes from the runner and not from the server.
  EXPECT_EQ(errors[0].number, 0u);
  EXPECT_EQ(errors[0].message, "command of the mariadb client that the script runner does not carry out");
}

class ScriptFile : public ScriptOnScratch {
 protected:
  // Replaces the whole file at each call. The stream closes on return, so the bytes are on file
  // before loadFromFile reads them; binary mode keeps \r\n as given.
  void write(const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }

  testsupport::ScratchFolder scratch;
  // Has to stay below scratch, whose folder is needed to build the path.
  std::filesystem::path file = scratch / "script_runner.txt";
};

TEST_F(ScriptFile, Windows1252AndUtf8TextsArriveAsTheSameCharacters) {
  const std::string expected = "Pão de açúcar, coração, Café";
  // The Windows-1252 literal is cut after \xFA because the c and a that follow are hexadecimal
  // digits and would be read as part of the escape.
  const struct {
    const char* encoding;
    std::string bytes;
  } files[] = {
      {"Windows-1252",
       "INSERT INTO t VALUES (1, 'P\xE3o de a\xE7\xFA"
       "car, cora\xE7\xE3o, Caf\xE9');\r\n"},
      {"UTF-8", "INSERT INTO t VALUES (2, '" + expected + "');\n"},
  };
  for (const auto& f : files) {
    write(f.bytes);
    runner.loadFromFile(file);
    runner.execute();
  }
  EXPECT_EQ(column(connection, "SELECT nome FROM t ORDER BY id"), (std::vector<std::string>{expected, expected}));
  // The text has 28 characters but 34 bytes in UTF-8, six letters taking two bytes each. If the
  // server took each byte for a character, the text could still come back equal above, but the
  // length here would be 34.
  EXPECT_EQ(column(connection, "SELECT CHAR_LENGTH(nome) FROM t WHERE id = 1"),
            std::vector<std::string>{std::to_string(28)});
}

}  // namespace
