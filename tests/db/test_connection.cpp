// Connections and queries against the private MariaDB server of the run.
#include <gtest/gtest.h>

#include <string>

#include "db/connection.h"
#include "db/query.h"
#include "support/free_port.h"
#include "support/test_database.h"

namespace {

using test_support::ScratchSchema;

// Checks db::Connection and db::Query against a real server: opening and closing, error numbers
// and messages, parameters, and reading fields back as text, integer or null. The first tests
// build their own connections, because the failing ones need altered settings; the later ones
// share a fixture with an open connection and a table t in a scratch schema. A Query works through
// the connection it was built on, which must be open when the query runs, and open() leaves it on
// the first row.
TEST(Connection, OpensAsRootOverLoopbackTcpAndCloses) {
  ScratchSchema schema;
  db::Connection connection(schema.settings());
  EXPECT_FALSE(connection.isOpen());
  connection.open();
  ASSERT_TRUE(connection.isOpen());

  db::Query query(connection);
  query.setSql("SELECT CURRENT_USER() AS conta, DATABASE() AS base, @@character_set_client AS cs");
  query.open();
  // CURRENT_USER() gives account@host; only the five characters "root@" are compared, so the host
  // part may vary.
  EXPECT_EQ(query.fieldByName("conta").asString().substr(0, 5), "root@");
  EXPECT_EQ(query.fieldByName("base").asString(), schema.name());
  EXPECT_EQ(query.fieldByName("cs").asString(), "utf8mb4");

  connection.close();
  EXPECT_FALSE(connection.isOpen());
  EXPECT_THROW(query.open(), db::Error);
}

TEST(Connection, WrongPasswordGivesTheServersMessage) {
  auto settings = test_support::rootSettings();
  settings.password = "not-the-password";
  db::Connection connection(settings);
  try {
    connection.open();
    // FAIL() returns from the test, so it is reached only when open() did not throw; the same
    // pattern serves the tests below.
    FAIL() << "connected with a wrong password";
  } catch (const db::ConnectionError& error) {
    EXPECT_EQ(error.number(), 1045u);
    EXPECT_EQ(std::string(error.what()).rfind("Access denied for user 'root'@", 0), 0u) << error.what();
    // The message may end up in front of a user or in a log, so it must not repeat the password.
    EXPECT_EQ(std::string(error.what()).find("not-the-password"), std::string::npos);
  }
  EXPECT_FALSE(connection.isOpen());
}

TEST(Connection, RefusedConnectionGivesTheConnectorsMessage) {
  auto settings = test_support::rootSettings();
  settings.port = testsupport::unusedLoopbackPort();
  db::Connection connection(settings);
  try {
    connection.open();
    FAIL() << "connected to a closed port";
  } catch (const db::ConnectionError& error) {
    // Both are client-side numbers, since no server answered to give one of its own; either is
    // accepted.
    EXPECT_TRUE(error.number() == 2002u || error.number() == 2003u) << error.number();
    EXPECT_NE(std::string(error.what()).find("Can't connect to server on '127.0.0.1'"), std::string::npos)
        << error.what();
  }
  EXPECT_FALSE(connection.isOpen());
}

TEST(Connection, StatementErrorCarriesServerNumberAndText) {
  ScratchSchema schema;
  db::Connection connection(schema.settings());
  connection.open();
  try {
    connection.execute("SELECT * FROM nao_existe");
    FAIL() << "selected from a missing table";
  } catch (const db::Error& error) {
    EXPECT_EQ(error.number(), 1146u);
    // The script names the table without a schema, so the server puts the connection's default one
    // in front, here the scratch schema.
    EXPECT_EQ(std::string(error.what()), "Table '" + schema.name() + ".nao_existe' doesn't exist");
  }
  EXPECT_TRUE(connection.isOpen());  // a statement error leaves the connection usable
  EXPECT_EQ(connection.execute("CREATE TABLE t (a INT)"), 0u);
}

class QueryOnScratch : public ::testing::Test {
 protected:
  // Building a Connection does not open it, so this has to happen before the table can be created.
  void SetUp() override {
    connection.open();
    connection.execute(
        "CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, texto LONGTEXT NULL, numero DECIMAL(10,2) NULL, "
        "dia DATE NULL)");
  }

  // Declared before connection, whose initializer reads its settings; members are destroyed in
  // reverse order, so the connection also goes before the schema.
  ScratchSchema schema;
  db::Connection connection{schema.settings()};
};

TEST_F(QueryOnScratch, BoundTextsArriveUnchangedWhateverTheyHold) {
  const std::string hostile[] = {
      "O'Brien",
      "a\"b`c",
      "x'); DROP TABLE t; --",
      "back\\slash \\' and \\\\",
      "semi;colon; /* not a comment */ # nor this",
      "Pão de açúcar 😀",
      "",
  };
  db::Query insert(connection);
  insert.setSql("INSERT INTO t (texto) VALUES (?)");
  for (const std::string& text : hostile) EXPECT_EQ(insert.execute({text}), 1u) << text;

  db::Query select(connection);
  select.setSql("SELECT texto FROM t WHERE texto = ? ORDER BY id");
  for (const std::string& text : hostile) {
    select.open({text});
    // Exactly one row is found because no two texts in the list compare equal; adding one that
    // does would break this count.
    ASSERT_EQ(select.rowCount(), 1u) << text;
    EXPECT_EQ(select.fieldByName("texto").asString(), text);
  }
  select.setSql("SELECT COUNT(*) AS n FROM t");
  select.open();
  // Seven texts must give seven rows: the DROP TABLE text was stored as data and the table is
  // still there.
  EXPECT_EQ(select.fieldByName("n").asInteger(), static_cast<std::int64_t>(std::size(hostile)));
}

TEST_F(QueryOnScratch, NullIsReadApartFromTheEmptyText) {
  db::Query insert(connection);
  insert.setSql("INSERT INTO t (id, texto, numero) VALUES (?, ?, ?)");
  insert.execute({1, db::Param::null(), db::Param::null()});
  insert.execute({2, "", 0});

  db::Query select(connection);
  // Both ways a query can run: the plain text protocol and a prepared statement.
  const std::pair<const char*, std::vector<db::Param>> runs[] = {
      {"SELECT id, texto, numero FROM t ORDER BY id", {}},
      {"SELECT id, texto, numero FROM t WHERE id >= ? ORDER BY id", {1}},
  };
  for (const auto& [sql, params] : runs) {
    select.setSql(sql);
    select.open(params);
    ASSERT_EQ(select.rowCount(), 2u) << sql;
    // isNull() and value() keep null apart from an empty text, while asString() and asInteger()
    // flatten it to "" and 0. Code that cares about the difference has to ask one of the first
    // two.
    EXPECT_TRUE(select.fieldByName("texto").isNull()) << sql;
    EXPECT_EQ(select.fieldByName("texto").value(), std::nullopt) << sql;
    EXPECT_EQ(select.fieldByName("texto").asString(), "") << sql;
    EXPECT_TRUE(select.fieldByName("numero").isNull()) << sql;
    EXPECT_EQ(select.fieldByName("numero").asInteger(), 0) << sql;
    select.next();
    EXPECT_FALSE(select.fieldByName("texto").isNull()) << sql;
    EXPECT_EQ(select.fieldByName("texto").value(), std::optional<std::string>("")) << sql;
    // The column is DECIMAL(10,2), so the integer 0 comes back with two decimals.
    EXPECT_EQ(select.fieldByName("numero").asString(), "0.00") << sql;
    select.next();
    EXPECT_TRUE(select.eof());
  }
}

TEST_F(QueryOnScratch, ColumnsOfAnyTypeAndLengthReadAsText) {
  // Longer than the 65,535 bytes a plain TEXT column holds; the "fim" added at the end would be
  // missing if a read were cut short.
  const std::string longText(300000, 'x');
  db::Query insert(connection);
  insert.setSql("INSERT INTO t (texto, numero, dia) VALUES (?, ?, ?)");
  insert.execute({longText + "fim", 3.5, "2024-01-31"});

  db::Query select(connection);
  // The same row is read without a parameter and then with one, and both ways must give the same
  // text. It has id 1 as the first row of a fresh table.
  for (const bool prepared : {false, true}) {
    select.setSql(prepared ? "SELECT texto, numero, dia, id FROM t WHERE id = ?"
                           : "SELECT texto, numero, dia, id FROM t");
    if (prepared)
      select.open({1});
    else
      select.open();
    ASSERT_EQ(select.rowCount(), 1u);
    EXPECT_EQ(select.fieldByName("texto").asString(), longText + "fim") << prepared;
    EXPECT_EQ(select.fieldByName("numero").asString(), "3.50") << prepared;
    EXPECT_EQ(select.fieldByName("dia").asString(), "2024-01-31") << prepared;
    EXPECT_EQ(select.fieldByName("id").asString(), "1") << prepared;
  }
}

TEST_F(QueryOnScratch, FieldsAreFoundWithoutRegardToCase) {
  db::Query select(connection);
  select.setSql("SELECT 7 AS UltimaAtualizacao");
  select.open();
  // The name keeps the case of the alias; only the lookup ignores case.
  EXPECT_EQ(select.fieldNames(), std::vector<std::string>{"UltimaAtualizacao"});
  EXPECT_EQ(select.fieldByName("ultimaatualizacao").asInteger(), 7);
  try {
    select.fieldByName("versao_bd");
    FAIL() << "found a field that is not there";
  } catch (const db::Error& error) {
    EXPECT_EQ(std::string(error.what()), "Field 'versao_bd' not found");
  }
}

TEST_F(QueryOnScratch, IntegerReadingOfTexts) {
  db::Query select(connection);
  select.setSql("SELECT '000405' AS versao, ' 12 ' AS espacos, '-3' AS negativo, 'abc' AS texto, '4x' AS misto");
  select.open();
  // Leading zeros do not make the text octal: 000405 is 405, not 261.
  EXPECT_EQ(select.fieldByName("versao").asInteger(), 405);
  EXPECT_EQ(select.fieldByName("espacos").asInteger(), 12);
  EXPECT_EQ(select.fieldByName("negativo").asInteger(), -3);
  // The whole text has to be a number: "4x" is refused rather than read as 4.
  for (const char* name : {"texto", "misto"}) {
    try {
      select.fieldByName(name).asInteger();
      // Unlike FAIL(), this does not leave the test, so the second name is still tried.
      ADD_FAILURE() << name << " read as an integer";
    } catch (const db::Error& error) {
      EXPECT_NE(std::string(error.what()).find("is not a valid integer value"), std::string::npos);
    }
  }
}

TEST_F(QueryOnScratch, ParameterCountMustMatch) {
  db::Query select(connection);
  select.setSql("SELECT ? + ?");
  EXPECT_THROW(select.open({1}), db::Error);
  // The refused call leaves the query usable: the same statement runs once both values are given.
  select.open({1, 2});
  EXPECT_EQ(select.rowCount(), 1u);
}

TEST_F(QueryOnScratch, QuotedLiteralKeepsTheText) {
  const std::string text = "it's a \\ \"test\"; DROP TABLE t; --";
  // No quotation marks are written around the value here, so quote() has to supply them along with
  // the escaping.
  connection.execute("INSERT INTO t (texto) VALUES (" + connection.quote(text) + ")");
  db::Query select(connection);
  select.setSql("SELECT texto FROM t");
  select.open();
  ASSERT_EQ(select.rowCount(), 1u);
  EXPECT_EQ(select.fieldByName("texto").asString(), text);
}

TEST_F(QueryOnScratch, ProcedureResultsAreAllReadBeforeTheNextStatement) {
  // Sent as one statement, so the semicolons in the body need no DELIMITER, which is a command of
  // the client program and not SQL.
  connection.execute("CREATE PROCEDURE dois_resultados() BEGIN SELECT 1 AS a; SELECT 2 AS b; END");
  // A CALL sends each result set and then a final status. Any of these left unread would make the
  // next statement on the connection fail as out of sync, so both execute() and open() are tried,
  // each followed by another statement.
  connection.execute("CALL dois_resultados()");
  db::Query select(connection);
  select.setSql("CALL dois_resultados()");
  select.open();
  EXPECT_EQ(select.fieldByName("a").asInteger(), 1);  // the first result is the one kept
  select.setSql("SELECT 3 AS c");
  select.open();
  EXPECT_EQ(select.fieldByName("c").asInteger(), 3);
}

}  // namespace
