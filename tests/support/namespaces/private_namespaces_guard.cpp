// Linked into every test program that starts or ends the suite's programs, or
// runs whole updates: the updater finds "Quelix.exe" and its kin by name on the
// whole machine and asks about the back-office program when it is open, so such
// a test run beside another sandbox would close that sandbox's programs, or stop
// at a question about them. They run only in the private namespaces that
// scripts/private-namespaces.sh makes (make test runs CTest in them); elsewhere
// the program fails at once with the reason, before any test starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string namespaceOf(const std::string& process, const char* kind) {
  std::error_code error;
  const auto link = std::filesystem::read_symlink("/proc/" + process + "/ns/" + kind, error);
  return error ? std::string() : link.string();
}

// Empty inside namespaces made by scripts/private-namespaces.sh; otherwise what is wrong.
std::string whyNotPrivate() {
  const char* left = std::getenv("UPDATER_ISOLATED_FROM");
  if (left == nullptr || *left == '\0') return "UPDATER_ISOLATED_FROM is not set";
  const std::string leftBehind = " " + std::string(left) + " ";
  const std::string pid = namespaceOf("self", "pid");
  const std::string net = namespaceOf("self", "net");
  if (pid.empty() || net.empty()) return "the namespaces of this process cannot be read";
  if (leftBehind.find(" " + pid + " ") != std::string::npos) return "the PID namespace is the one left behind";
  if (leftBehind.find(" " + net + " ") != std::string::npos) return "the network namespace is the one left behind";
  // A /proc of another PID namespace would still show the machine's processes.
  if (namespaceOf("1", "pid") != pid) return "/proc belongs to another PID namespace";
  return {};
}

class PrivateNamespacesRequired : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string problem = whyNotPrivate();
    if (problem.empty()) return;
    // A failure here would have GoogleTest mark every test skipped, which CTest
    // counts as no failure: the program ends with a failing status instead.
    std::fprintf(stderr,
                 "refusing to run outside private namespaces (%s): these tests start and end the suite's programs "
                 "by name and run servers on loopback, and must neither see nor touch another sandbox of this "
                 "machine. Run them through scripts/private-namespaces.sh, e.g. `bash scripts/private-namespaces.sh "
                 "ctest --test-dir build -R ...` (make test does).\n",
                 problem.c_str());
    std::exit(1);
  }
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new PrivateNamespacesRequired);

}  // namespace
