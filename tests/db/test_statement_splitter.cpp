// The statement splitter against scripts written the ways the suite's update
// scripts, trigger files and dumps are written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/statement_splitter.h"

namespace {

std::vector<std::string> texts(std::string_view script) {
  std::vector<std::string> out;
  for (const db::Statement& statement : db::splitStatements(script)) out.emplace_back(statement.text);
  return out;
}

struct SplitCase {
  const char* name;
  std::string script;
  std::vector<std::string> statements;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitterCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitterCases, GivesTheStatements) {
  EXPECT_EQ(texts(GetParam().script), GetParam().statements) << "script:\n" << GetParam().script;
}

const std::string kTriggerTest =
    "DROP TRIGGER IF EXISTS `TriggerTest`;\n"
    "CREATE TRIGGER `TriggerTest` AFTER DELETE ON `cest`\n"
    "  FOR EACH ROW BEGIN\n"
    "END;\n";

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
        SplitCase{"view with a CASE", "CREATE VIEW v AS SELECT CASE WHEN a THEN 1 END AS c FROM t;SELECT 1",
                  {"CREATE VIEW v AS SELECT CASE WHEN a THEN 1 END AS c FROM t", "SELECT 1"}}));

TEST(StatementSplitter, GivesOffsetsAndLinesOfEachStatement) {
  const std::string script = "\n\n-- first\nSELECT 1;\n\n  SELECT\n2; /* x\ny */ SELECT 3";
  const auto statements = db::splitStatements(script);
  ASSERT_EQ(statements.size(), 3u);
  const std::size_t expectedLines[] = {4, 6, 8};
  for (std::size_t i = 0; i < statements.size(); ++i) {
    EXPECT_EQ(script.substr(statements[i].offset, statements[i].text.size()), statements[i].text);
    EXPECT_EQ(statements[i].line, expectedLines[i]) << statements[i].text;
  }
}

}  // namespace
