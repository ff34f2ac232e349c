// Throughput of the statement splitter on a generated 50 MB script of mixed
// statements (routines, triggers, DELIMITER sections, strings and comments
// holding semicolons). Reference: 200 MB/s on one core; the ratio printed is
// measured / reference (1.0 or more meets it).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "db/statement_splitter.h"

namespace {

constexpr double kReferenceMBps = 200.0;
constexpr std::size_t kScriptBytes = 50u * 1000u * 1000u;

// Appends one group of statements; returns how many statements it holds.
std::size_t appendGroup(std::string& script, std::size_t n) {
  const std::string id = std::to_string(n);
  script += "-- lote " + id + "; comentário com ponto e vírgula\n";
  script += "INSERT INTO produtos (id, nome, obs) VALUES (" + id +
            ", 'Produto " + id + "; com ''aspas'' e \\' barra', \"duplo; \\\"x\\\"\");\n";
  script += "/* bloco ; comentario */ UPDATE produtos SET preco = preco * 1.1 WHERE id = " + id + ";\n";
  script += "CREATE TRIGGER tr" + id +
            " BEFORE INSERT ON itens FOR EACH ROW BEGIN\n  IF NEW.obs IS NULL THEN SET NEW.obs = 'x;y'; END IF;\nEND;\n";
  script += "CREATE PROCEDURE p" + id +
            "()\nBEGIN\n  DECLARE i INT DEFAULT 0;\n  WHILE i < 10 DO SET i = i + 1; END WHILE;\n"
            "  CASE i WHEN 1 THEN SELECT 1; ELSE SELECT CASE WHEN i > 2 THEN 'a;b' END; END CASE;\nEND;\n";
  script += "DELIMITER $$\nCREATE FUNCTION f" + id + "() RETURNS INT BEGIN RETURN 1; END$$\nDELIMITER ;\n";
  script += "/*!40101 SET @x = " + id + " */;\n";
  script += "SELECT `coluna;estranha` FROM t WHERE x = 'a' # fim\n;\n";
  return 7;
}

}  // namespace

int main() {
  std::string script;
  script.reserve(kScriptBytes + 4096);
  std::size_t expected = 0;
  for (std::size_t n = 0; script.size() < kScriptBytes; ++n) expected += appendGroup(script, n);

  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const auto statements = db::splitStatements(script);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (statements.size() != expected) {
      std::fprintf(stderr, "splitter found %zu statements, the script holds %zu\n", statements.size(), expected);
      return 1;
    }
    best = std::min(best, took.count());
  }
  const double mbps = static_cast<double>(script.size()) / 1e6 / best;
  std::printf("statement splitter: %.1f MB in %.3f s (best of 5), %zu statements\n", script.size() / 1e6, best,
              expected);
  std::printf("throughput %.1f MB/s; reference %.0f MB/s; ratio %.2f (target >= 1.00)\n", mbps, kReferenceMBps,
              mbps / kReferenceMBps);
  return 0;
}
