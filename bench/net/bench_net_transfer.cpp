// Benchmark of the HTTP layer against curl: a 256 MiB file served by nginx on
// loopback, fetched by `curl -s -o FILE URL`, by a GET into a file, and by HEAD
// then GET into a part file renamed once whole (a package pass), the three side
// by side in every round. Prints the median times, their ratio to curl (target:
// at most 1.05) and the peak memory of each process (target for the updater's
// transfers: below 32 MiB).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/http/nginx_server.h"

// Serves a reproducible sample file from a temporary folder and fetches it with three commands,
// each in a child process of its own so that wait4 can report its processor time and peak memory
// separately. A Contender pairs the function that builds a command with the results timeRun
// returns for it. main first runs each once unrecorded and compares the bytes, then records the
// rounds, and finally sets the medians against those of the first contender, curl. The exit status
// is 0 when the targets are met, 3 when one is missed and 1 on an error.
extern char** environ;

namespace {

// Keep it a multiple of 1 MiB: writeSample writes whole blocks of that size, and main compares
// each download with this exact length.
constexpr std::size_t kFileSize = std::size_t{256} * 1024 * 1024;
constexpr int kRounds = 7;
constexpr double kTimeRatioTarget = 1.05;
// In KiB because Linux reports ru_maxrss in that unit.
constexpr long kPeakMemoryTargetKiB = 32 * 1024;

struct RunResult {
  double seconds = 0;     // wall time
  double cpuSeconds = 0;  // user + system time of the process
  long peakKiB = 0;
};

// The runs hold one result per round, in round order; the warm-up is not among them.
struct Contender {
  std::string name;
  std::vector<std::string> (*command)(const std::string& url, const std::string& out);
  std::vector<RunResult> runs;
};

std::vector<std::string> curlCommand(const std::string& url, const std::string& out) {
  return {"curl", "-s", "-o", out, url};
}
// The mode word comes first, then the URL and the output, as net_fetch's main expects; another
// mode makes it exit with 2.
std::vector<std::string> fileCommand(const std::string& url, const std::string& out) {
  return {NET_FETCH_PATH, "file", url, out};
}
std::vector<std::string> packageCommand(const std::string& url, const std::string& out) {
  return {NET_FETCH_PATH, "package", url, out};
}

// Measures from just before the spawn until the child is reaped, so program start-up counts for
// every contender. Throws if the child cannot start, is killed or exits with anything but 0, so a
// failed fetch never yields a time.
RunResult timeRun(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // The cast only satisfies the spawn signature. The pointers borrow from the arguments, which
  // outlive the call.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  // The variant with p searches PATH, which the bare name "curl" needs.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + arguments[0]);
  }
  int status = 0;
  rusage usage{};
  // A signal can interrupt the wait, so it is repeated until the child's status and usage are in.
  while (::wait4(pid, &status, 0, &usage) < 0) {
  }
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(arguments[0] + " failed");
  const auto cpu = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return {std::chrono::duration<double>(end - start).count(), cpu(usage.ru_utime) + cpu(usage.ru_stime),
          usage.ru_maxrss};
}

// Fills the file from a generator with a fixed seed, so each execution serves the same bytes. The
// state carries on from block to block, so the 256 blocks differ and a misplaced piece would show
// in the comparison.
void writeSample(const std::filesystem::path& file) {
  std::vector<std::uint32_t> block(1024 * 1024 / 4);
  std::uint32_t state = 12345;
  std::ofstream out(file, std::ios::binary);
  for (std::size_t written = 0; written < kFileSize; written += block.size() * 4) {
    for (std::uint32_t& word : block) {
      // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
      state = state * 1664525u + 1013904223u;
      word = state;
    }
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 4));
  }
  // A failed write leaves the stream in a failed state, so one test after the loop covers all the
  // writes in it.
  if (!out) throw std::runtime_error("cannot write the sample file");
}

// Compares in steps of 1 MiB, after the sizes have been found equal.
bool sameContent(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (std::filesystem::file_size(a) != std::filesystem::file_size(b)) return false;
  std::ifstream left(a, std::ios::binary);
  std::ifstream right(b, std::ios::binary);
  std::vector<char> x(1 << 20);
  std::vector<char> y(1 << 20);
  while (left && right) {
    left.read(x.data(), static_cast<std::streamsize>(x.size()));
    right.read(y.data(), static_cast<std::streamsize>(y.size()));
    // Only the first gcount bytes are fresh; the rest of the buffer is left from the step before.
    // For 256 MiB, a 257th read returns 0 bytes on both sides and ends the loop.
    if (left.gcount() != right.gcount() || !std::equal(x.begin(), x.begin() + left.gcount(), y.begin())) return false;
  }
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  // mkdtemp replaces the X characters in place, so this has to be a writable array.
  char pattern[] = "/tmp/updater-bench-net-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const std::filesystem::path work = pattern;
  int exitCode = 0;
  try {
    std::filesystem::create_directories(work / "www");
    const auto sample = work / "www" / "Quelix.7z";
    writeSample(sample);
    // Declared inside the try block, so its destructor runs before the folder it serves is removed
    // below.
    testhttp::NginxServer nginx(work / "www");
    const std::string url = nginx.url("/Quelix.7z");
    const auto out = work / "download.7z";

    // curl must stay first: the entry at index 0 supplies the reference time and is exempt from
    // the targets.
    std::vector<Contender> contenders = {{"curl -s -o", &curlCommand, {}},
                                         {"GET into file", &fileCommand, {}},
                                         {"HEAD+GET into a part file, renamed", &packageCommand, {}}};
    // One warm-up of each (page cache, nginx), checked byte for byte.
    for (Contender& contender : contenders) {
      timeRun(contender.command(url, out.string()));
      if (!sameContent(sample, out)) throw std::runtime_error(contender.name + " fetched a different file");
      std::filesystem::remove(out);
    }
    for (int round = 0; round < kRounds; ++round) {
      for (Contender& contender : contenders) {
        contender.runs.push_back(timeRun(contender.command(url, out.string())));
        // The size is enough here since the warm-up compared the content. The file is then
        // removed, so a leftover cannot pass for the next download.
        if (std::filesystem::file_size(out) != kFileSize) throw std::runtime_error(contender.name + " fell short");
        std::filesystem::remove(out);
        // Every run starts with no dirty pages left by the one before.
        ::sync();
      }
    }

    std::printf("256 MiB over loopback from nginx, %d rounds; ratio = median time / median time of curl\n", kRounds);
    std::vector<double> curlTimes;
    for (const RunResult& run : contenders[0].runs) curlTimes.push_back(run.seconds);
    const double reference = median(curlTimes);
    for (const Contender& contender : contenders) {
      std::vector<double> times;
      std::vector<double> cpuTimes;
      double fastest = contender.runs.front().seconds;
      long peak = 0;
      for (const RunResult& run : contender.runs) {
        times.push_back(run.seconds);
        cpuTimes.push_back(run.cpuSeconds);
        fastest = std::min(fastest, run.seconds);
        peak = std::max(peak, run.peakKiB);
      }
      const double ratio = median(times) / reference;
      std::printf("  %-34s median %6.3f s (fastest %6.3f s, cpu %6.3f s)  ratio %.3f  peak memory %6.1f MiB\n",
                  contender.name.c_str(), median(times), fastest, median(cpuTimes), ratio,
                  static_cast<double>(peak) / 1024.0);
      // Time is judged by the median but memory by the worst run. With curl at 0.200 s, a median
      // of 0.212 s gives 1.06 and misses. A peak of exactly 32 MiB misses too.
      if (&contender != &contenders[0] && (ratio > kTimeRatioTarget || peak >= kPeakMemoryTargetKiB)) exitCode = 3;
    }
    std::printf("target: ratio at most %.2f and peak memory below %ld MiB -> %s\n", kTimeRatioTarget,
                kPeakMemoryTargetKiB / 1024, exitCode == 0 ? "met" : "NOT met");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_net_transfer: %s\n", error.what());
    exitCode = 1;
  }
  // With an error code the removal does not throw, so a failed clean-up leaves the exit status as
  // it was.
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  return exitCode;
}
