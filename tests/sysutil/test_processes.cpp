// Finding and ending programs by name, on real processes: a harmless program
// (sleep) copied under the suite's program names and started from there.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "sysutil/processes.h"
#include "scratch.h"
#include "support/scratch_folder.h"
#include "support/suite_programs.h"

extern char** environ;

namespace {

using sysutil::terminateProcesses;
using sysutil::VerificaAppAberto;
using testsupport::isRunning;

class RunningPrograms : public ::testing::Test {
 protected:
  ~RunningPrograms() override {
    for (const pid_t pid : started_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  // Starts a copy of sleep saved as `fileName`; argv[0] is the copy's path unless given.
  pid_t start(const std::string& fileName, const std::string& firstArgument = {}) {
    const auto program = scratch_.path() / fileName;
    if (!std::filesystem::exists(program)) std::filesystem::copy_file("/bin/sleep", program);
    const std::string argument0 = firstArgument.empty() ? program.string() : firstArgument;
    std::string duration = "600";
    char* argv[] = {const_cast<char*>(argument0.c_str()), duration.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) throw std::runtime_error("cannot start " + program.string());
    started_.push_back(pid);
    return pid;
  }

  // Reaps a started process that was ended and tells the signal that ended it;
  // 0 when it did not end within a generous while.
  static int signalThatEnded(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
      if (::waitpid(pid, &status, WNOHANG) == pid) return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }

  void forget(pid_t pid) { std::erase(started_, pid); }

  const std::filesystem::path& folder() const { return scratch_.path(); }

 private:
  testsupport::ScratchFolder scratch_;
  std::vector<pid_t> started_;
};

TEST_F(RunningPrograms, EveryCopyOfTheProgramIsEndedAndCountedOnce) {
  const pid_t first = start("Quelix.exe");
  const pid_t second = start("Quelix.exe");
  const pid_t other = start("Dravon.exe");

  int matches = 0;
  EXPECT_EQ(terminateProcesses("quelix.exe", [&] { ++matches; }), 1);
  EXPECT_EQ(matches, 2);
  EXPECT_EQ(signalThatEnded(first), SIGKILL);
  EXPECT_EQ(signalThatEnded(second), SIGKILL);
  forget(first);
  forget(second);

  EXPECT_TRUE(isRunning(other)) << "only the program asked for is ended";
  EXPECT_FALSE(VerificaAppAberto("Quelix.exe"));
  EXPECT_TRUE(VerificaAppAberto("Dravon.exe"));
}

TEST_F(RunningPrograms, ProgramNotRunningIsNoMatch) {
  start("Dravon.exe");
  int matches = 0;
  EXPECT_EQ(terminateProcesses("Quelix.exe", [&] { ++matches; }), 0);
  EXPECT_EQ(matches, 0);
  EXPECT_FALSE(VerificaAppAberto("Quelix.exe"));
}

// Only a-z change case; accented letters must be written as the program's file name has them.
TEST_F(RunningPrograms, NamesCompareWithAsciiLettersUpperCased) {
  start("Quelix.exe");
  start("Configuração.exe");  // longer than the 15 bytes the kernel keeps as the process name
  const struct {
    const char* request;
    bool found;
  } cases[] = {
      {"Quelix.exe", true},       {"QUELIX.EXE", true},        {"quelix.exe", true},        {"Quelix", false},
      {"Quelix.ex", false},       {"uelix.exe", false},        {"Configuração.exe", true},  {"CONFIGURAçãO.EXE", true},
      {"configuração.exe", true}, {"CONFIGURAÇÃO.EXE", false}, {"Configuracao.exe", false}, {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VerificaAppAberto(c.request), c.found) << c.request;
  }
}

// Under Wine the executable is Wine's loader; the program's Windows path is argv[0].
TEST_F(RunningPrograms, WindowsPathInFirstArgumentMatches) {
  const pid_t pid = start("wine-loader", "C:\\VOZUzavevoz\\Quelix\\Quelix.exe");
  EXPECT_TRUE(VerificaAppAberto("quelix.exe"));
  EXPECT_TRUE(VerificaAppAberto("C:\\VOZUzavevoz\\Quelix\\Quelix.exe"));
  EXPECT_FALSE(VerificaAppAberto("VOZUzavevoz"));

  int matches = 0;
  EXPECT_EQ(terminateProcesses("Quelix.exe", [&] { ++matches; }), 1);
  EXPECT_EQ(matches, 1);
  EXPECT_EQ(signalThatEnded(pid), SIGKILL);
  forget(pid);
}

// The update replaces program files; a program whose file is gone still runs and still counts.
TEST_F(RunningPrograms, ProgramWhoseFileWasRemovedStillMatches) {
  start("Quelix.exe", "worker");  // only the executable's path tells the program
  std::filesystem::remove(folder() / "Quelix.exe");
  EXPECT_TRUE(VerificaAppAberto("Quelix.exe"));
}

// A program ended but not yet reaped by its parent no longer runs: a close phase
// that waits for it to go away must not wait forever.
TEST_F(RunningPrograms, EndedProgramNotYetReapedDoesNotCount) {
  const pid_t pid = start("Quelix.exe");
  ASSERT_EQ(terminateProcesses("Quelix.exe", {}), 1);
  ASSERT_TRUE(testsupport::endsSoon(pid)) << "SIGKILL was not delivered";
  ASSERT_TRUE(std::filesystem::exists("/proc/" + std::to_string(pid))) << "the test needs the zombie to stay";

  EXPECT_FALSE(VerificaAppAberto("Quelix.exe"));
  int matches = 0;
  EXPECT_EQ(terminateProcesses("Quelix.exe", [&] { ++matches; }), 0);
  EXPECT_EQ(matches, 0);
}

}  // namespace
