// Throughput of the statement splitter on a generated 50 MB script of mixed
// statements (routines, triggers, DELIMITER sections, strings and comments
// holding semicolons). Reference: 200 MB/s on one core; the ratio printed is
// measured / reference (1.0 or more meets it).
#include <algorithm>
#include <chrono>
#include <ctime>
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

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main() {
  std::string script;
  script.reserve(kScriptBytes + 4096);
  std::size_t expected = 0;
  for (std::size_t n = 0; script.size() < kScriptBytes; ++n) expected += appendGroup(script, n);

  // Wall time says what a user waits; processor time of this thread says what
  // one core does, which is the target, and which other work on a shared
  // machine does not inflate.
  double bestWall = 1e9;
  double bestCpu = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    const auto statements = db::splitStatements(script);
    const double cpu = threadCpuSeconds() - cpuStart;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    if (statements.size() != expected) {
      std::fprintf(stderr, "splitter found %zu statements, the script holds %zu\n", statements.size(), expected);
      return 1;
    }
    bestWall = std::min(bestWall, wall.count());
    bestCpu = std::min(bestCpu, cpu);
  }
  const double megabytes = static_cast<double>(script.size()) / 1e6;
  std::printf("statement splitter: %.1f MB, %zu statements (best of 5)\n", megabytes, expected);
  std::printf("wall time %.3f s = %.1f MB/s; processor time %.3f s = %.1f MB/s on one core\n", bestWall,
              megabytes / bestWall, bestCpu, megabytes / bestCpu);
  std::printf("ratio to the reference %.0f MB/s on one core: %.2f (target >= 1.00)\n", kReferenceMBps,
              megabytes / bestCpu / kReferenceMBps);
  return 0;
}
