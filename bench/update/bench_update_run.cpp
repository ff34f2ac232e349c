// Benchmark of a whole update run: 20 packages of 10 MiB and 200 scripts from
// nginx on loopback and the private MariaDB server, on virtual waits, against
// the same work done by the tools themselves (curl, 7zz, the mariadb client).
// Prints the run's overhead over that reference, as a ratio and measured
// directly from the run's own time (target for both: at most 5 %), and
// the longest stretch without a repaint, a 5 s statement of the scripts
// included (target: at most 50 ms). Run it with bench/update/run.sh.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "blocking_calls.h"
#include "message_gaps.h"
#include "reference_work.h"
#include "release_material.h"
#include "support/http/nginx_server.h"
#include "support/test_database.h"
#include "update/update_run_fixture.h"

namespace updatebench {
namespace {

constexpr int kDefaultRounds = 3;
constexpr double kOverheadTarget = 0.05;
constexpr double kGapTargetMs = 50.0;
constexpr const char* kSuccess = "processo | Atualização Finalizada | Finalizada (COM SUCESSO) | Sucesso";

struct RoundResult {
  bool referenceFirst = false;
  double runSeconds = 0;
  double runStatementSeconds = 0;       // of which inside SQL statements
  double runServiceControlSeconds = 0;  // of which in service stops and starts
  double runArchiverSeconds = 0;        // of which in 7-Zip runs
  double runCpuSeconds = 0;             // the updater's own process
  double runChildrenCpuSeconds = 0;     // the programs it started: 7zz, the service scripts
  std::size_t processMessagesCalls = 0;
  ReferenceTimes reference;
  MessageGap longestGap;
  MessageGap longestOutsideServiceControl;
  std::vector<MessageGap> longestGapsByStatus;
  std::vector<MessageGaps::StatusTime> timeByStatus;

  double overhead() const { return (runSeconds - reference.sum()) / reference.sum(); }
  // The run's own time: neither the server's statements nor 7-Zip's work. Its
  // transfers happen in it, so curl's time is its reference share.
  double ownSeconds() const { return runSeconds - runStatementSeconds - runArchiverSeconds; }
  // The overhead measured from the run's side alone: what a busy machine does
  // to the server and to 7-Zip cannot move it much.
  double directOverhead() const { return (ownSeconds() - reference.transfers) / reference.sum(); }
};

std::vector<RoundResult>& results() {
  static std::vector<RoundResult> list;
  return list;
}

// The release server's files and nginx publishing them, made once for all rounds.
struct ReleaseServer {
  ReleaseMaterial material;
  testhttp::NginxServer nginx{material.www()};
};
std::unique_ptr<ReleaseServer> releaseServer;

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

double cpuSeconds(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::ifstream left(a, std::ios::binary);
  std::ifstream right(b, std::ios::binary);
  std::vector<char> x(1 << 20);
  std::vector<char> y(1 << 20);
  while (left && right) {
    left.read(x.data(), static_cast<std::streamsize>(x.size()));
    right.read(y.data(), static_cast<std::streamsize>(y.size()));
    if (left.gcount() != right.gcount() || !std::equal(x.begin(), x.begin() + left.gcount(), y.begin())) return false;
  }
  return !left && !right;
}

std::string installedProgram(int number) {
  return "C:\\VOZUzavevoz\\Quelix\\" + ReleaseMaterial::packageName(number) + ".exe";
}

std::string tablesOfTheScripts(const std::string& schema) {
  return "SELECT COUNT(*) AS n FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" + schema +
         "' AND TABLE_NAME LIKE '" + ReleaseMaterial::scriptTablePattern() + "'";
}

// The installation of the end-to-end tests, at database version 405, with every
// package installed in its older version and the portal listing all twenty.
class UpdateRunBenchmark : public updatetest::UpdateRunFixture {
 protected:
  void SetUp() override {
    if (!releaseServer) releaseServer = std::make_unique<ReleaseServer>();
    UpdateRunFixture::SetUp();
    const auto& nginx = releaseServer->nginx;
    sql("UPDATE quelix.configuracoes SET FtpAtualizacoes = '" + nginx.url("/") + "'");
    sql("UPDATE duzivazurezeduziv.clientes SET versao_bd = '" + std::to_string(ReleaseMaterial::kLastScript) +
        "' WHERE id = 1");
    for (int number = 1; number <= ReleaseMaterial::kPackages; ++number) {
      const std::string name = ReleaseMaterial::packageName(number);
      sql("INSERT INTO duzivazurezeduziv.ArquivosAtualizacao (id, Arquivo, CaminhoRemoto, CaminhoLocal, ExePasta) "
          "VALUES (" +
          std::to_string(number) + ", '" + name + ".7z', '" + nginx.url("/pacotes/" + name + ".7z") + "', '" +
          escaped(installedProgram(number)) + "', 'Exe')");
      std::filesystem::copy_file(releaseServer->material.oldProgram(number),
                                 installation.hostPath(installedProgram(number)));
    }
    // The archiver is in place, as on every installation that was updated before.
    installation.writeFile("C:\\VOZUzavevoz\\Quelix\\7zG.exe", "7-Zip graphical front end of the suite");
    installation.writeFile("C:\\VOZUzavevoz\\Quelix\\7z.dll", "7-Zip library of the suite");
  }

  ReferenceTimes measureReference() {
    const test_support::ScratchSchema schema;
    const auto& db = test_support::testServer();
    const auto& nginx = releaseServer->nginx;
    const ReferenceTimes times =
        runReference(releaseServer->material, [&nginx](const std::string& path) { return nginx.url(path); },
                     installation.root() / "reference", {db.port, db.rootPassword, schema.name()});
    EXPECT_EQ(queryOne(tablesOfTheScripts(schema.name())), std::to_string(ReleaseMaterial::kScripts));
    std::filesystem::remove_all(installation.root() / "reference");
    return times;
  }

  void measureRun(RoundResult& result) {
    start();
    ASSERT_TRUE(view.boxes.empty()) << view.boxTexts().front();
    MessageGaps gaps;
    view.onProcessMessages = [&] { gaps.processed(controls().LbGeral.caption); };
    // The service waits repaint the window without running its handlers: a repaint all the same.
    view.onRepaintOnly = view.onProcessMessages;
    ::sync();  // the set-up's writes are not the run's work

    const CallTotals statementsBefore = statementCalls();
    const CallTotals serviceControlBefore = serviceControlCalls();
    const CallTotals archiverBefore = archiverCalls();
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const double childrenCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    const auto begin = std::chrono::steady_clock::now();
    gaps.begin(controls().LbGeral.caption);
    window->BtnAtualizarClick();
    gaps.end(controls().LbGeral.caption);
    const auto end = std::chrono::steady_clock::now();
    view.onProcessMessages = nullptr;
    view.onRepaintOnly = nullptr;

    result.runSeconds = seconds(end - begin);
    result.runStatementSeconds = seconds(statementCalls().total - statementsBefore.total);
    result.runServiceControlSeconds = seconds(serviceControlCalls().total - serviceControlBefore.total);
    result.runArchiverSeconds = seconds(archiverCalls().total - archiverBefore.total);
    result.runCpuSeconds = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    result.runChildrenCpuSeconds = cpuSeconds(RUSAGE_CHILDREN) - childrenCpuBefore;
    result.processMessagesCalls = gaps.calls();
    result.longestGap = gaps.longest();
    result.longestOutsideServiceControl = gaps.longestOutsideServiceControl();
    result.longestGapsByStatus = gaps.longestByStatus();
    result.timeByStatus = gaps.timeByStatus();

    // Only a run that did all the work counts.
    EXPECT_EQ(lastRow(), kSuccess) << testing::PrintToString(journal());
    EXPECT_TRUE(state().mErros.isEmptyTrimmed()) << state().mErros.text();
    EXPECT_TRUE(view.boxes.empty()) << view.boxTexts().front();
    EXPECT_EQ(serviceControlCalls().calls - serviceControlBefore.calls, 4u);  // two stops, two starts
    // Every extraction reads its entry list first: the scripts (list, extract), each package (backup, list, extract).
    EXPECT_EQ(archiverCalls().calls - archiverBefore.calls, 2u + 3u * ReleaseMaterial::kPackages);
    EXPECT_EQ(queryOne(tablesOfTheScripts("quelix")), std::to_string(ReleaseMaterial::kScripts));
    const auto files = installation.files();
    for (int number = 1; number <= ReleaseMaterial::kPackages; ++number) {
      const std::string name = ReleaseMaterial::packageName(number);
      EXPECT_TRUE(
          sameBytes(installation.hostPath(installedProgram(number)), releaseServer->material.newProgram(number)))
          << name;
      EXPECT_TRUE(files.fileExists("C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\" + name + ".7z")) << name;
    }
  }
};

TEST_F(UpdateRunBenchmark, TwentyPackagesAndTwoHundredScripts) {
  RoundResult result;
  // Alternate which side goes first, so neither always meets the warmer caches.
  result.referenceFirst = results().size() % 2 == 0;
  if (result.referenceFirst) result.reference = measureReference();
  measureRun(result);
  if (!result.referenceFirst) result.reference = measureReference();
  if (!HasFailure()) results().push_back(result);
}

template <typename Value>
double median(const std::vector<RoundResult>& rounds, Value value) {
  std::vector<double> values;
  for (const RoundResult& round : rounds) values.push_back(value(round));
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void printGap(const char* label, const MessageGap& gap) {
  std::printf(
      "  %s: %.1f ms (%lu statement calls, %.1f ms in service "
      "stops and starts, %.1f ms processor time)\n    from \"%s\"\n    to   \"%s\"\n",
      label, gap.milliseconds, gap.statements, gap.serviceControl, gap.processorTime,
      gap.statusAtStart.c_str(), gap.statusAtEnd.c_str());
}

void printReport(const std::string& loadBefore) {
  const auto& rounds = results();
  if (rounds.empty()) {
    std::printf("no round completed: no figures\n");
    return;
  }
  std::printf(
      "\nupdate run: %d packages of %zu MiB from nginx on 127.0.0.1, %d scripts on the private MariaDB server,"
      " virtual waits\n",
      ReleaseMaterial::kPackages, ReleaseMaterial::kPackageBytes >> 20, ReleaseMaterial::kScripts);
  std::printf("load average before: %s, after: %s (%ld processors, shared)\n", loadBefore.c_str(),
              loadAverage().c_str(), ::sysconf(_SC_NPROCESSORS_ONLN));
  const RoundResult* worstGap = &rounds.front();
  for (std::size_t i = 0; i < rounds.size(); ++i) {
    const RoundResult& r = rounds[i];
    if (r.longestGap.milliseconds > worstGap->longestGap.milliseconds) worstGap = &r;
    std::printf(
        "round %zu (%s first): run %.2f s (SQL statements %.2f, 7zz %.2f, own %.2f of which services %.2f; "
        "%zu message calls); reference %.2f s (curl %.2f, 7zz %.2f, mariadb %.2f); overhead %+.1f %%, "
        "measured directly %+.1f %%; longest gap %.1f ms\n",
        i + 1, r.referenceFirst ? "reference" : "run", r.runSeconds, r.runStatementSeconds, r.runArchiverSeconds,
        r.ownSeconds(), r.runServiceControlSeconds, r.processMessagesCalls, r.reference.sum(), r.reference.transfers,
        r.reference.archiver, r.reference.scripts, 100.0 * r.overhead(), 100.0 * r.directOverhead(),
        r.longestGap.milliseconds);
  }

  // Each round's run is set against its own reference, taken minutes apart at
  // most: on a shared machine the load drifts more between rounds than within one.
  const double run = median(rounds, [](const RoundResult& r) { return r.runSeconds; });
  const double reference = median(rounds, [](const RoundResult& r) { return r.reference.sum(); });
  const double overhead = median(rounds, [](const RoundResult& r) { return r.overhead(); });
  std::printf(
      "\nRun overhead (median of %zu rounds): run %.2f s, reference sum %.2f s, overhead ratio %.3f "
      "((run - sum) / sum of each round) (target <= %.2f) -> %s\n",
      rounds.size(), run, reference, overhead, kOverheadTarget, overhead <= kOverheadTarget ? "PASS" : "MISS");
  const double direct = median(rounds, [](const RoundResult& r) { return r.directOverhead(); });
  std::printf(
      "  measured directly (the run's own time, outside SQL statements and 7zz, %.2f s, less curl's %.2f s, "
      "over the reference sum): median ratio %.3f (target <= %.2f) -> %s\n",
      median(rounds, [](const RoundResult& r) { return r.ownSeconds(); }),
      median(rounds, [](const RoundResult& r) { return r.reference.transfers; }), direct, kOverheadTarget,
      direct <= kOverheadTarget ? "PASS" : "MISS");
  std::printf(
      "  processor time (median): the updater's own process %.2f s against curl + mariadb client %.2f s; "
      "programs it started %.2f s against 7zz %.2f s\n",
      median(rounds, [](const RoundResult& r) { return r.runCpuSeconds; }),
      median(rounds, [](const RoundResult& r) { return r.reference.transfersCpu + r.reference.scriptsCpu; }),
      median(rounds, [](const RoundResult& r) { return r.runChildrenCpuSeconds; }),
      median(rounds, [](const RoundResult& r) { return r.reference.archiverCpu; }));

  const MessageGap& gap = worstGap->longestGap;
  std::printf("\nResponsiveness (worst of %zu rounds): longest gap %.1f ms (target <= %.0f ms) -> %s\n", rounds.size(),
              gap.milliseconds, kGapTargetMs, gap.milliseconds <= kGapTargetMs ? "PASS" : "MISS");
  printGap("longest gap", gap);
  const MessageGap* outside = &rounds.front().longestOutsideServiceControl;
  for (const RoundResult& r : rounds) {
    const MessageGap& g = r.longestOutsideServiceControl;
    if (g.milliseconds - g.serviceControl > outside->milliseconds - outside->serviceControl) outside = &g;
  }
  std::printf(
      "  without the service stops and starts as well (the window is only repainted inside them), the longest gap "
      "is %.1f ms\n",
      outside->milliseconds - outside->serviceControl);
  printGap("in the stretch", *outside);
  std::printf("  the longest gap of each kind of step in the worst round (ms):\n");
  for (std::size_t i = 0; i < worstGap->longestGapsByStatus.size() && i < 6; ++i) {
    const MessageGap& g = worstGap->longestGapsByStatus[i];
    std::printf("  %8.1f  \"%s\"\n", g.milliseconds, g.statusAtStart.c_str());
  }
  std::printf("  longest single call of the whole benchmark: SQL %.1f ms, service stop or start %.1f ms\n",
              1000.0 * seconds(statementCalls().longest), 1000.0 * seconds(serviceControlCalls().longest));

  std::printf(
      "\nWhere the last round's run spent its time, by status line (digits folded):\n"
      "   seconds  in SQL  processor\n");
  const auto& byStatus = rounds.back().timeByStatus;
  for (std::size_t i = 0; i < byStatus.size() && i < 12; ++i) {
    const auto& t = byStatus[i];
    std::printf("  %8.3f %7.3f %8.3f  %s\n", t.seconds, t.statements, t.processor, t.status.c_str());
  }
}

}  // namespace
}  // namespace updatebench

int main(int argc, char** argv) {
  GTEST_FLAG_SET(repeat, updatebench::kDefaultRounds);  // --gtest_repeat=N overrides it
  GTEST_FLAG_SET(brief, true);
  testing::InitGoogleTest(&argc, argv);
  const std::string loadBefore = updatebench::loadAverage();
  const int failed = RUN_ALL_TESTS();
  updatebench::printReport(loadBefore);
  updatebench::releaseServer.reset();
  return failed;
}
