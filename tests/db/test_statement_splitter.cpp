// The statement splitter against scripts written the ways the suite's update
// scripts, trigger files and dumps are written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/statement_splitter.h"

namespace {

// A client command that is not carried out is shown as "client: <its text>".
std::vector<std::string> texts(std::string_view script) {
  // Keeps only the texts and the mark for client commands. Line, offset and problem are dropped
  // here, so a change in those does not show in the table and needs the single tests at the end.
  std::vector<std::string> out;
  // The order is that in which entries are completed, not that in which they begin. For "select 0
  // \. z.sql\n, 2;" the command comes first and the statement around it second, as "select 0 , 2".
  for (const db::Statement& statement : db::splitStatements(script)) {
    out.push_back((statement.kind == db::StatementKind::ClientCommand ? "client: " : "") + std::string(statement.text));
  }
  return out;
}

struct SplitCase {
  // Shown through PrintTo and not used as the test's name, so it may hold blanks and punctuation.
  // GoogleTest numbers the cases by position, so a row put in the middle shifts the numbers of
  // those after it.
  const char* name;
  std::string script;
  // Empty when the script holds nothing to send, such as one of only blanks, comments and stray
  // delimiters. A delimiter with nothing before it makes no empty entry.
  std::vector<std::string> statements;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// SplitCase. Without it a failing case would be printed in a generic form that does not show the
// row's name.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitterCases : public ::testing::TestWithParam<SplitCase> {};

// For routine bodies the rows come in pairs that look alike but nest differently. IF ... THEN
// opens a block and IF(a, 1, 2) does not; REPEAT opens a loop and REPEAT('a', 3) is a function;
// BEGIN opens a body, yet "BEGIN;" alone starts a transaction and NEW.begin or a column called end
// are mere names. When changing the splitter for one of a pair, run the other: a block counted
// wrongly either cuts the routine at an inner semicolon or swallows the statement after it.
TEST_P(SplitterCases, GivesTheStatements) {
  // Whole vectors are compared, so a missing, extra or misplaced entry fails as well as a wrong
  // text. The script is printed raw on failure, with real line breaks and single backslashes,
  // which is easier to follow than the escaped literal.
  EXPECT_EQ(texts(GetParam().script), GetParam().statements) << "script:\n" << GetParam().script;
}

// The smallest body there is: BEGIN directly followed by END. Its row expects two statements, the
// second ending in END without the semicolon. The FOR of FOR EACH ROW must not be taken for a FOR
// loop, which would wait for an END FOR that never comes.
const std::string kTriggerTest =
    "DROP TRIGGER IF EXISTS `TriggerTest`;\n"
    "CREATE TRIGGER `TriggerTest` AFTER DELETE ON `cest`\n"
    "  FOR EACH ROW BEGIN\n"
    "END;\n";

// Every END here has to close the right block. ELSEIF opens nothing new, but the branch below it
// has a BEGIN of its own. END IF, END WHILE, END REPEAT, END LOOP and END CASE close by kind, and
// the loop carries a label at both ends. In the last ELSE a CASE expression closed by a bare END
// sits inside a CASE statement closed by END CASE, with an IF() function between them. The text
// has no final semicolon, so the table can use it both as the start of the script and as the
// expected statement.
const std::string kNestedProcedure =
    "CREATE PROCEDURE `AjustaEstoque`(IN p_id INT)\n"
    "BEGIN\n"
    "  DECLARE done INT DEFAULT 0;\n"
    "  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;\n"
    "  IF p_id > 10 THEN\n"
    "    UPDATE produtos SET estoque = 0 WHERE id = p_id;\n"
    "  ELSEIF p_id > 5 THEN\n"
    "    BEGIN\n"
    "      UPDATE produtos SET estoque = 1 WHERE id = p_id;\n"
    "    END;\n"
    "  ELSE\n"
    "    SET done = 2;\n"
    "  END IF;\n"
    "  WHILE done < 3 DO\n"
    "    SET done = done + 1;\n"
    "  END WHILE;\n"
    "  REPEAT\n"
    "    SET done = done - 1;\n"
    "  UNTIL done = 0 END REPEAT;\n"
    "  ciclo: LOOP\n"
    "    SET done = done + 1;\n"
    "    IF done > 2 THEN LEAVE ciclo; END IF;\n"
    "  END LOOP ciclo;\n"
    "  CASE p_id\n"
    "    WHEN 1 THEN SET done = 1;\n"
    "    ELSE SET done = CASE WHEN p_id > 2 THEN IF(p_id > 3, 3, 2) ELSE 0 END;\n"
    "  END CASE;\n"
    "END";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, SplitterCases,
    ::testing::Values(
        SplitCase{"plain statements", "SELECT 1;\nSELECT 2;\n", {"SELECT 1", "SELECT 2"}},
        SplitCase{"last statement without delimiter", "SELECT 1;\nSELECT 2", {"SELECT 1", "SELECT 2"}},
        SplitCase{"nothing but blanks, comments and delimiters", " \n;;\n-- x\n# y\n/* z */;\n", {}},
        SplitCase{"windows line ends", "SELECT 1;\r\nSELECT 2;\r\n", {"SELECT 1", "SELECT 2"}},
        SplitCase{"dash-dash comment hides a semicolon", "SELECT 1; -- a; b\nSELECT 2;", {"SELECT 1", "SELECT 2"}},
        SplitCase{"dash-dash without a blank is two minus signs", "SELECT 1--1;SELECT 2", {"SELECT 1--1", "SELECT 2"}},
        SplitCase{"hash comment inside a statement", "SELECT 1 # x;y\n, 2;", {"SELECT 1 # x;y\n, 2"}},
        SplitCase{"block comment with semicolons", "/* a; b */ SELECT 1; /* c; */", {"SELECT 1"}},
        SplitCase{"comment after the last word is not sent", "SELECT 1 -- note\n;SELECT 2 /* x */;",
                  {"SELECT 1", "SELECT 2"}},
        SplitCase{"executable comment is a statement of its own",
                  "/*!40101 SET NAMES utf8mb4 */;\nSELECT 1;", {"/*!40101 SET NAMES utf8mb4 */", "SELECT 1"}},
        SplitCase{"MariaDB executable comment", "/*M!100100 SET @a = 1 */;SELECT 1",
                  {"/*M!100100 SET @a = 1 */", "SELECT 1"}},
        SplitCase{"executable comment keeps its semicolons",
                  "/*!50003 CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN SET NEW.a = 1; END */;SELECT 1",
                  {"/*!50003 CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN SET NEW.a = 1; END */",
                   "SELECT 1"}},
        SplitCase{"single quotes with backslash escape", "INSERT INTO t VALUES ('a;\\'b');SELECT 2",
                  {"INSERT INTO t VALUES ('a;\\'b')", "SELECT 2"}},
        SplitCase{"single quotes with doubled quote", "SELECT 'it''s; ok';SELECT 2", {"SELECT 'it''s; ok'", "SELECT 2"}},
        SplitCase{"escaped backslash ends before the quote", "SELECT 'a\\\\';SELECT 2", {"SELECT 'a\\\\'", "SELECT 2"}},
        SplitCase{"double quotes", "SELECT \"a;\\\"b\"\"c\";SELECT 2", {"SELECT \"a;\\\"b\"\"c\"", "SELECT 2"}},
        SplitCase{"back-quoted name with semicolon and doubled back quote", "SELECT `a;``b` FROM t;SELECT 2",
                  {"SELECT `a;``b` FROM t", "SELECT 2"}},
        SplitCase{"quote inside a comment opens nothing", "-- it's\nSELECT 1; # don't\nSELECT 2;",
                  {"SELECT 1", "SELECT 2"}},
        SplitCase{"comment markers inside quotes", "SELECT '-- x', '/* y', '#z';SELECT 2",
                  {"SELECT '-- x', '/* y', '#z'", "SELECT 2"}},
        SplitCase{"unterminated quote runs to the end", "SELECT 1;SELECT 'abc;", {"SELECT 1", "SELECT 'abc;"}},
        SplitCase{"unterminated comment runs to the end", "SELECT 1;/* abc;", {"SELECT 1"}},
        SplitCase{"DELIMITER lines",
                  "DELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT 1; END$$\nDELIMITER ;\nSELECT 2;",
                  {"CREATE PROCEDURE p() BEGIN SELECT 1; END", "SELECT 2"}},
        SplitCase{"lower-case delimiter command and a two-slash delimiter",
                  "delimiter //\nSELECT 1; SELECT 2//\nSELECT 3 //\ndelimiter ;\nSELECT 4",
                  {"SELECT 1; SELECT 2", "SELECT 3", "SELECT 4"}},
        SplitCase{"custom delimiter right after a word", "DELIMITER $$\nSELECT 1$$SELECT a$$", {"SELECT 1", "SELECT a"}},
        SplitCase{"DELIMITER inside a statement is an ordinary word", "SELECT delimiter FROM t;SELECT 2",
                  {"SELECT delimiter FROM t", "SELECT 2"}},
        SplitCase{"dump-style trigger between DELIMITER ;; lines",
                  "DELIMITER ;;\n/*!50003 CREATE*/ /*!50017 DEFINER=`root`@`localhost`*/ /*!50003 TRIGGER t "
                  "BEFORE INSERT ON x FOR EACH ROW BEGIN SET NEW.a = 1; END */;;\nDELIMITER ;\nSELECT 1;",
                  {"/*!50003 CREATE*/ /*!50017 DEFINER=`root`@`localhost`*/ /*!50003 TRIGGER t BEFORE INSERT ON x "
                   "FOR EACH ROW BEGIN SET NEW.a = 1; END */",
                   "SELECT 1"}},
        SplitCase{"the trigger-privilege test script", kTriggerTest,
                  {"DROP TRIGGER IF EXISTS `TriggerTest`",
                   "CREATE TRIGGER `TriggerTest` AFTER DELETE ON `cest`\n  FOR EACH ROW BEGIN\nEND"}},
        SplitCase{"lower-case trigger", "create trigger t after delete on cest for each row begin end;select 1",
                  {"create trigger t after delete on cest for each row begin end", "select 1"}},
        SplitCase{"trigger body with statements",
                  "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN SET NEW.a = 1; SET NEW.b = 2; END;SELECT 1;",
                  {"CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN SET NEW.a = 1; SET NEW.b = 2; END",
                   "SELECT 1"}},
        SplitCase{"trigger with a one-statement body using IF()",
                  "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW SET NEW.a = IF(NEW.b, 1, 2);SELECT 1",
                  {"CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW SET NEW.a = IF(NEW.b, 1, 2)", "SELECT 1"}},
        SplitCase{"trigger whose body is an IF block",
                  "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW IF NEW.a IS NULL THEN SET NEW.a = 1; END IF;"
                  "SELECT 1",
                  {"CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW IF NEW.a IS NULL THEN SET NEW.a = 1; END IF",
                   "SELECT 1"}},
        SplitCase{"trigger ordered after another",
                  "CREATE TRIGGER t2 BEFORE INSERT ON x FOR EACH ROW FOLLOWS t1 BEGIN SET NEW.a = 1; END;"
                  "CREATE TRIGGER t3 BEFORE INSERT ON x FOR EACH ROW PRECEDES `t1` SET NEW.a = 2;SELECT 1",
                  {"CREATE TRIGGER t2 BEFORE INSERT ON x FOR EACH ROW FOLLOWS t1 BEGIN SET NEW.a = 1; END",
                   "CREATE TRIGGER t3 BEFORE INSERT ON x FOR EACH ROW PRECEDES `t1` SET NEW.a = 2", "SELECT 1"}},
        SplitCase{"procedure with nested blocks of every kind", kNestedProcedure + ";\nSELECT 1;",
                  {kNestedProcedure, "SELECT 1"}},
        SplitCase{"CASE expression and IF() inside a body",
                  "CREATE PROCEDURE p() BEGIN SELECT CASE WHEN a THEN 1 ELSE 2 END; SET x = IF(a, 1, 2); END;SELECT 3",
                  {"CREATE PROCEDURE p() BEGIN SELECT CASE WHEN a THEN 1 ELSE 2 END; SET x = IF(a, 1, 2); END",
                   "SELECT 3"}},
        SplitCase{"assignment colon is no label",
                  "CREATE PROCEDURE p() BEGIN SET @x := IF(1, 2, 3); SELECT 1; END;SELECT 2",
                  {"CREATE PROCEDURE p() BEGIN SET @x := IF(1, 2, 3); SELECT 1; END", "SELECT 2"}},
        SplitCase{"labelled body", "CREATE PROCEDURE p() principal: BEGIN LEAVE principal; END;SELECT 1",
                  {"CREATE PROCEDURE p() principal: BEGIN LEAVE principal; END", "SELECT 1"}},
        SplitCase{"REPEAT() function is no loop",
                  "CREATE PROCEDURE p() BEGIN SELECT REPEAT('a', 3); END;SELECT 1",
                  {"CREATE PROCEDURE p() BEGIN SELECT REPEAT('a', 3); END", "SELECT 1"}},
        SplitCase{"FOR loop", "CREATE PROCEDURE p() BEGIN FOR i IN 1..3 DO SELECT i; END FOR; END;SELECT 2",
                  {"CREATE PROCEDURE p() BEGIN FOR i IN 1..3 DO SELECT i; END FOR; END", "SELECT 2"}},
        SplitCase{"procedure IF NOT EXISTS", "CREATE PROCEDURE IF NOT EXISTS p() BEGIN SELECT 1; END;SELECT 2",
                  {"CREATE PROCEDURE IF NOT EXISTS p() BEGIN SELECT 1; END", "SELECT 2"}},
        SplitCase{"function with a one-statement body",
                  "CREATE FUNCTION f(a INT) RETURNS INT DETERMINISTIC RETURN IF(a > 0, 1, 0);SELECT 1",
                  {"CREATE FUNCTION f(a INT) RETURNS INT DETERMINISTIC RETURN IF(a > 0, 1, 0)", "SELECT 1"}},
        SplitCase{"function returning a text with a character set",
                  "CREATE FUNCTION f() RETURNS VARCHAR(10) CHARACTER SET utf8mb4 READS SQL DATA BEGIN "
                  "DECLARE r VARCHAR(10); SET r = 'x'; RETURN r; END;SELECT 1",
                  {"CREATE FUNCTION f() RETURNS VARCHAR(10) CHARACTER SET utf8mb4 READS SQL DATA BEGIN "
                   "DECLARE r VARCHAR(10); SET r = 'x'; RETURN r; END",
                   "SELECT 1"}},
        SplitCase{"definers in every form",
                  "CREATE DEFINER=`root`@`localhost` PROCEDURE a() BEGIN SELECT 1; END;"
                  "CREATE DEFINER = 'root'@'%' TRIGGER b AFTER DELETE ON x FOR EACH ROW BEGIN DELETE FROM y; END;"
                  "CREATE OR REPLACE DEFINER=root@127.0.0.1 FUNCTION c() RETURNS INT BEGIN RETURN 1; END;"
                  "CREATE DEFINER=CURRENT_USER() PROCEDURE d() BEGIN SELECT 1; END;",
                  {"CREATE DEFINER=`root`@`localhost` PROCEDURE a() BEGIN SELECT 1; END",
                   "CREATE DEFINER = 'root'@'%' TRIGGER b AFTER DELETE ON x FOR EACH ROW BEGIN DELETE FROM y; END",
                   "CREATE OR REPLACE DEFINER=root@127.0.0.1 FUNCTION c() RETURNS INT BEGIN RETURN 1; END",
                   "CREATE DEFINER=CURRENT_USER() PROCEDURE d() BEGIN SELECT 1; END"}},
        SplitCase{"event", "CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO BEGIN DELETE FROM t; INSERT INTO t VALUES (1); END;"
                  "SELECT 1",
                  {"CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO BEGIN DELETE FROM t; INSERT INTO t VALUES (1); END",
                   "SELECT 1"}},
        SplitCase{"anonymous block", "BEGIN NOT ATOMIC DECLARE x INT; SET x = 1; END;SELECT 1",
                  {"BEGIN NOT ATOMIC DECLARE x INT; SET x = 1; END", "SELECT 1"}},
        SplitCase{"transaction BEGIN is a statement of its own", "BEGIN;INSERT INTO t VALUES (1);COMMIT;",
                  {"BEGIN", "INSERT INTO t VALUES (1)", "COMMIT"}},
        SplitCase{"columns named begin and end in a table", "CREATE TABLE t (begin INT, end INT);SELECT 1",
                  {"CREATE TABLE t (begin INT, end INT)", "SELECT 1"}},
        // Comments as the mariadb client reads them: before a statement
        // begins, `--` needs no blank after it; inside one it does.
        SplitCase{"dash-dash comments without a blank between statements",
                  "--comment\nSELECT 1;\n-------------\nSELECT 2;--z\nSELECT 3;\n  --indented\nSELECT 4;",
                  {"SELECT 1", "SELECT 2", "SELECT 3", "SELECT 4"}},
        SplitCase{"apostrophe in a dash-dash comment opens no quote",
                  "--don't do this twice\nINSERT INTO t VALUES (1);\nINSERT INTO t VALUES ('x');\n",
                  {"INSERT INTO t VALUES (1)", "INSERT INTO t VALUES ('x')"}},
        SplitCase{"dash-dash line inside a statement is sent", "SELECT 8\n--x\n, 9;SELECT 10",
                  {"SELECT 8\n--x\n, 9", "SELECT 10"}},
        // BEGIN and END as names inside bodies written without DELIMITER.
        SplitCase{"trigger body using NEW.end and NEW.begin",
                  "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN SET NEW.end = NEW.begin + 1; "
                  "SET NEW.fim = 2; END;\nSELECT 1;",
                  {"CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN SET NEW.end = NEW.begin + 1; "
                   "SET NEW.fim = 2; END",
                   "SELECT 1"}},
        SplitCase{"body selecting end and inserting into (begin, fim)",
                  "CREATE PROCEDURE p(begin INT) BEGIN SELECT end FROM t; INSERT INTO t (begin, fim) "
                  "VALUES (begin, 2); UPDATE t SET end = 3; END;\nSELECT 1;",
                  {"CREATE PROCEDURE p(begin INT) BEGIN SELECT end FROM t; INSERT INTO t (begin, fim) "
                   "VALUES (begin, 2); UPDATE t SET end = 3; END",
                   "SELECT 1"}},
        SplitCase{"handler whose statement is a block",
                  "CREATE PROCEDURE p() BEGIN DECLARE CONTINUE HANDLER FOR SQLSTATE '23000', NOT FOUND "
                  "BEGIN SET @e = 1; END; DECLARE c CURSOR FOR SELECT begin FROM t; INSERT INTO t VALUES (1); "
                  "END;SELECT 1",
                  {"CREATE PROCEDURE p() BEGIN DECLARE CONTINUE HANDLER FOR SQLSTATE '23000', NOT FOUND "
                   "BEGIN SET @e = 1; END; DECLARE c CURSOR FOR SELECT begin FROM t; INSERT INTO t VALUES (1); END",
                   "SELECT 1"}},
        SplitCase{"trigger following schema.other", "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW FOLLOWS "
                  "db.t1 BEGIN SET NEW.a = 1; END;SELECT 1",
                  {"CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW FOLLOWS db.t1 BEGIN SET NEW.a = 1; END",
                   "SELECT 1"}},
        // DELIMITER in all its forms.
        SplitCase{"quoted delimiters",
                  "DELIMITER '$$'\nCREATE PROCEDURE p() BEGIN SELECT 1; END$$\nDELIMITER \"//\"\nSELECT 2//\n"
                  "delimiter `;`\nSELECT 3;",
                  {"CREATE PROCEDURE p() BEGIN SELECT 1; END", "SELECT 2", "SELECT 3"}},
        SplitCase{"only the first word after DELIMITER counts",
                  "delimiter $$ extra words\nSELECT 1$$\ndelimiter ; # back to the default\nSELECT 2;",
                  {"SELECT 1", "SELECT 2"}},
        SplitCase{"DELIMITER without a delimiter is a faulty command and changes nothing",
                  "delimiter\nSELECT 1;\ndelimiter;\nSELECT 2;\ndelimiter a\\b\nSELECT 3;",
                  {"client: delimiter", "SELECT 1", "client: delimiter;", "SELECT 2", "client: delimiter a\\b",
                   "SELECT 3"}},
        SplitCase{"short form \\d", "\\d //\nSELECT 1; SELECT 2//\n\\d ;\nSELECT 3;",
                  {"SELECT 1; SELECT 2", "SELECT 3"}},
        SplitCase{"\\d inside a statement", "select 4 \\d //\nselect 5//", {"select 4 select 5"}},
        SplitCase{"delimiter is case-sensitive", "DeLiMiTeR A;\nSELECT 1 A;\nSELECT 2 a;\nselect 3 A;\ndelimiter ;",
                  {"SELECT 1", "SELECT 2 a;\nselect 3"}},
        SplitCase{"DELIMITER after a statement began is part of it", "show tables\ndelimiter ;SELECT 1",
                  {"show tables\ndelimiter", "SELECT 1"}},
        SplitCase{"after DELIMITER ; a trigger body without DELIMITER is kept whole again",
                  "DELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT 1; END$$\nDELIMITER ;\n"
                  "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN SET NEW.a = 1; SET NEW.b = 2; END;\n"
                  "SELECT 2;",
                  {"CREATE PROCEDURE p() BEGIN SELECT 1; END",
                   "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN SET NEW.a = 1; SET NEW.b = 2; END",
                   "SELECT 2"}},
        // The client's other commands.
        SplitCase{"\\g and \\G end a statement", "select 6\\g select 7\\G\nselect 8 \\g", {"select 6", "select 7", "select 8"}},
        SplitCase{"\\c drops the statement collected so far", "select 7 \\c select 8;", {"select 8"}},
        SplitCase{"backslash that is no command, and one inside quotes", "SELECT \\N, 'a\\g';SELECT 2",
                  {"SELECT \\N, 'a\\g'", "SELECT 2"}},
        SplitCase{"use with and without a terminator",
                  "use mysql\nselect 1;\nUSE `obs`;\nuse obs;select 2;\n\\u test\nselect 3 \\u other\n;",
                  {"use mysql", "select 1", "USE `obs`", "use obs", "select 2", "USE test", "USE other", "select 3"}},
        SplitCase{"source and connect are listed, never swallow a statement",
                  "source x.sql\nSELECT 1;\n\\. y.sql\nselect 0 \\. z.sql\n, 2;\nconnect db;\nSELECT 3;",
                  {"client: source x.sql", "SELECT 1", "client: \\. y.sql", "client: \\. z.sql", "select 0 , 2",
                   "client: connect db", "SELECT 3"}},
        SplitCase{"output commands of the client are left out",
                  "status\nhelp\nwarnings\nSELECT 1;\ncharset latin1\nSELECT 2 \\p;\nSELECT\nstatus FROM t;",
                  {"SELECT 1", "SELECT 2", "SELECT\nstatus FROM t"}},
        SplitCase{"use without a database is a faulty command", "use\nSELECT 1;\n\\u\nSELECT 2;",
                  {"client: use", "SELECT 1", "client: \\u", "SELECT 2"}},
        SplitCase{"quit ends the script", "SELECT 1;\nquit\nSELECT 2;", {"SELECT 1"}},
        SplitCase{"\\q ends the script", "SELECT 1;\\q\nSELECT 2;", {"SELECT 1"}},
        SplitCase{"view with a CASE", "CREATE VIEW v AS SELECT CASE WHEN a THEN 1 END AS c FROM t;SELECT 1",
                  {"CREATE VIEW v AS SELECT CASE WHEN a THEN 1 END AS c FROM t", "SELECT 1"}}));
// clang-format on

TEST(StatementSplitter, GivesOffsetsAndLinesOfEachStatement) {
  // The statements start at offsets 11, 24 and 44. Blank lines, a comment line, an indent and a
  // comment over two lines stand before them, so a line counter that misses a break inside skipped
  // text gives a wrong line here.
  const std::string script = "\n\n-- first\nSELECT 1;\n\n  SELECT\n2; /* x\ny */ SELECT 3";
  const auto statements = db::splitStatements(script);
  // ASSERT and not EXPECT, because the loop below indexes expectedLines by the number of
  // statements found.
  ASSERT_EQ(statements.size(), 3u);
  const std::size_t expectedLines[] = {4, 6, 8};
  for (std::size_t i = 0; i < statements.size(); ++i) {
    // The offset counts bytes from the start of the whole script. This comparison suits only
    // statements that are an unbroken piece of it: where a command is cut out of the middle, as in
    // "select 4 \d //\nselect 5//", the text becomes "select 4 select 5" and no longer occurs in
    // the script.
    EXPECT_EQ(script.substr(statements[i].offset, statements[i].text.size()), statements[i].text);
    EXPECT_EQ(statements[i].line, expectedLines[i]) << statements[i].text;
  }
}

TEST(StatementSplitter, ClientCommandEntriesCarryTheirLineAndWhy) {
  const std::string script = "SELECT 1;\nsource a.sql\nselect 0\n\\. b.sql\n;\n";
  const auto statements = db::splitStatements(script);
  // The loop below reads four entries without looking at the size again, so a shorter result has
  // to end the test here.
  ASSERT_EQ(statements.size(), 4u);
  const struct {
    std::string text;
    std::size_t line;
    db::StatementKind kind;
    // Empty for SQL. For a command it is the reason that the runner passes on as the error's
    // message; the runner's test expects the same words, so a change of wording has to be made in
    // both places.
    std::string problem;
  } expected[] = {
      {"SELECT 1", 1, db::StatementKind::Sql, ""},
      {"source a.sql", 2, db::StatementKind::ClientCommand,
       "command of the mariadb client that the script runner does not carry out"},
      {"\\. b.sql", 4, db::StatementKind::ClientCommand,
       "command of the mariadb client that the script runner does not carry out"},
      {"select 0", 3, db::StatementKind::Sql, ""},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(statements[i].text, expected[i].text);
    EXPECT_EQ(statements[i].line, expected[i].line) << statements[i].text;
    // The kind is checked apart from the text, because the text of a command is only what the
    // script says and does not show that it must not be sent to the server.
    EXPECT_EQ(statements[i].kind, expected[i].kind) << statements[i].text;
    EXPECT_EQ(statements[i].problem, expected[i].problem) << statements[i].text;
  }
}

TEST(StatementSplitter, DelimiterWithoutValueSaysSoInTheClientsWords) {
  // The command ends with its line and needs no semicolon. It still gives an entry, so a faulty
  // DELIMITER is reported instead of vanishing, and the delimiter in force before it stays.
  const auto statements = db::splitStatements("delimiter\n");
  ASSERT_EQ(statements.size(), 1u);
  // A reason of its own, unlike the general one for `source`: DELIMITER is a command that is
  // carried out, and only its missing value is the trouble.
  EXPECT_EQ(statements[0].problem, "DELIMITER must be followed by a 'delimiter' character or string");
}

// With NO_BACKSLASH_ESCAPES a backslash in quotes is an ordinary byte; the
// runner switches the mode between statements as the server reports it.
TEST(StatementSplitter, FollowsTheBackslashModeItIsGivenBetweenStatements) {
  // Unescaped, the script reads SELECT 'C:\';SELECT 'a\';SELECT 2';SELECT 3. It splits differently
  // in each mode: as an ordinary byte the backslash lets the quote after it close the string, and
  // as an escape it keeps the string open up to the next quote. A mode applied to the wrong
  // statement therefore shows in the result.
  const std::string script = "SELECT 'C:\\';SELECT 'a\\';SELECT 2';SELECT 3";
  // Used directly instead of splitStatements, which gives all statements at once and leaves no
  // moment to change the mode in between.
  db::StatementSplitter splitter(script);
  db::Statement statement;
  std::vector<std::string> seen;
  // Has to come before the first next(), which would otherwise read 'C:\' with the backslash as an
  // escape and run on past the first semicolon.
  splitter.setBackslashEscapes(false);
  ASSERT_TRUE(splitter.next(statement));
  // The text is copied at once because the next call fills the same Statement again.
  seen.emplace_back(statement.text);
  // Takes effect from the statement after the one just given. This works only if next() has not
  // already looked for the end of the second statement; had it done so in the old mode, that one
  // would stop at 'a\'.
  splitter.setBackslashEscapes(true);
  while (splitter.next(statement)) seen.emplace_back(statement.text);
  // The middle entry holds a semicolon inside its string, from 'a\' up to the quote after the 2.
  // With escapes still off it would be "SELECT 'a\'" instead, and the quote after the 2 would open
  // a string that runs to the end.
  EXPECT_EQ(seen, (std::vector<std::string>{"SELECT 'C:\\'", "SELECT 'a\\';SELECT 2'", "SELECT 3"}));
}

}  // namespace
