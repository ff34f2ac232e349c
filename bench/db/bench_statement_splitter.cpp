// Throughput of the statement splitter on one core, on two 50 MB scripts:
// a generated mix (routines, triggers, DELIMITER sections, strings and
// comments holding semicolons) and MariaDB's own installed SQL files (Debian
// packages mariadb-server and mariadb-test-data) concatenated; and the time to
// read and decode a script file (UTF-8 check, Windows-1252 fallback) against
// the time to split it. Targets: 500 MB/s on one core (ratio measured /
// reference 1.0 or more), reading no slower than splitting (ratio read / split
// 1.0 or less).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "db/statement_splitter.h"
#include "db/script_file.h"

namespace {

constexpr double kReferenceMBps = 500.0;
constexpr std::size_t kScriptBytes = 50u * 1000u * 1000u;
const char* const kPackages = "mariadb-server mariadb-server-core mariadb-test-data";

// Appends one group of statements; returns how many statements it holds.
std::size_t appendGroup(std::string& script, std::size_t n) {
  const std::string id = std::to_string(n);
  script += "-- lote " + id + "; comentário com ponto e vírgula\n";
  script += "INSERT INTO produtos (id, nome, obs) VALUES (" + id + ", 'Produto " + id +
            "; com ''aspas'' e \\' barra', \"duplo; \\\"x\\\"\");\n";
  script += "/* bloco ; comentario */ UPDATE produtos SET preco = preco * 1.1 WHERE id = " + id + ";\n";
  script +=
      "CREATE TRIGGER tr" + id +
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

std::string mixedScript(std::size_t& statements) {
  std::string script;
  script.reserve(kScriptBytes + 4096);
  for (std::size_t n = 0; script.size() < kScriptBytes; ++n) statements += appendGroup(script, n);
  return script;
}

// MariaDB's installed SQL files, one after the other until 50 MB; each file
// starts again from the default delimiter.
std::string mariadbCorpus() {
  std::vector<std::string> texts;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(
      popen((std::string("dpkg-query -L ") + kPackages + " 2>/dev/null").c_str(), "r"), pclose);
  char line[4096];
  while (pipe && std::fgets(line, sizeof line, pipe.get())) {
    std::string path(line);
    while (!path.empty() && path.back() == '\n') path.pop_back();
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".sql") != 0 || !std::filesystem::is_regular_file(path))
      continue;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    texts.push_back(text.str() + "\nDELIMITER ;\n");
  }
  std::string corpus;
  if (texts.empty()) return corpus;
  corpus.reserve(kScriptBytes + texts.front().size() + 4096);
  for (std::size_t i = 0; corpus.size() < kScriptBytes; ++i) corpus += texts[i % texts.size()];
  return corpus;
}

struct Measured {
  double wall = 1e9;
  double cpu = 1e9;
  std::size_t statements = 0;
};

// Best of five, by processor time of this thread: what one core does, which
// other work on a shared machine does not inflate.
template <typename Work>
Measured bestOfFive(Work work) {
  Measured best;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    best.statements = work();
    const double cpu = threadCpuSeconds() - cpuStart;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    best.wall = std::min(best.wall, wall.count());
    best.cpu = std::min(best.cpu, cpu);
  }
  return best;
}

Measured timeSplit(const std::string& script) {
  return bestOfFive([&] { return db::splitStatements(script).size(); });
}

void printSplit(const char* name, const std::string& script, const Measured& m) {
  const double megabytes = static_cast<double>(script.size()) / 1e6;
  std::printf("%-22s %6.1f MB %8zu statements | wall %.3f s | one core %.3f s = %6.1f MB/s | ratio %.2f\n", name,
              megabytes, m.statements, m.wall, m.cpu, megabytes / m.cpu, megabytes / m.cpu / kReferenceMBps);
}

}  // namespace

int main() {
  std::size_t mixedStatements = 0;
  const std::string mixed = mixedScript(mixedStatements);
  const std::string corpus = mariadbCorpus();
  if (corpus.empty()) {
    std::fprintf(stderr, "no SQL files of %s are installed\n", kPackages);
    return 1;
  }

  const Measured mixedSplit = timeSplit(mixed);
  const Measured corpusSplit = timeSplit(corpus);

  // Reading the corpus from a file as the runner does (db::readScriptFile): read, check UTF-8, decode.
  const auto file = std::filesystem::temp_directory_path() / ("bench_splitter_" + std::to_string(getpid()) + ".sql");
  std::ofstream(file, std::ios::binary) << corpus;
  const Measured corpusRead = bestOfFive([&] { return db::readScriptFile(file).size() == corpus.size() ? 1u : 0u; });
  // The same bytes as Windows-1252 (a byte that is not UTF-8 at the end): the fallback path.
  std::ofstream(file, std::ios::binary | std::ios::app) << "-- \xE9\n";
  const Measured legacyRead = bestOfFive([&] { return db::readScriptFile(file).size() > corpus.size() ? 1u : 0u; });
  std::filesystem::remove(file);
  if (mixedSplit.statements != mixedStatements || corpusRead.statements != 1 || legacyRead.statements != 1) {
    std::fprintf(stderr, "the benchmark's own checks failed (statement count or decoded size)\n");
    return 1;
  }

  std::printf("statement splitter, best of 5 rounds each; ratio = MB/s on one core / %.0f MB/s (target >= 1.00)\n",
              kReferenceMBps);
  printSplit("mixed script", mixed, mixedSplit);
  printSplit("MariaDB's SQL files", corpus, corpusSplit);
  std::printf(
      "reading the MariaDB corpus file: UTF-8 %.3f s, Windows-1252 %.3f s; split %.3f s; "
      "ratio read / split %.2f and %.2f (target <= 1.00)\n",
      corpusRead.cpu, legacyRead.cpu, corpusSplit.cpu, corpusRead.cpu / corpusSplit.cpu,
      legacyRead.cpu / corpusSplit.cpu);
  return 0;
}
