#include "support/release_signer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "sysutil/sha256.h"

namespace testsupport {
namespace {

// Runs minisign with the arguments, its input from /dev/null; throws with its output when it fails.
void runMinisign(std::vector<std::string> arguments) {
  int pipe[2];
  if (::pipe(pipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child == 0) {
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, 0);
    ::dup2(pipe[1], 1);
    ::dup2(pipe[1], 2);
    ::close(pipe[0]);
    std::vector<char*> argv;
    arguments.insert(arguments.begin(), "minisign");
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execvp("minisign", argv.data());
    ::_exit(127);
  }
  ::close(pipe[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("minisign failed: " + text);
}

std::string readWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

ReleaseSigner::ReleaseSigner() {
  runMinisign({"-G", "-W", "-p", (folder_ / "maker.pub").string(), "-s", (folder_ / "maker.key").string()});
}

std::string ReleaseSigner::publicKey() const { return readWhole(folder_ / "maker.pub"); }

std::string ReleaseSigner::header(std::int64_t release) {
  return "RADOvidadevoze manifesto 1\nliberacao " + std::to_string(release) + "\n";
}

std::string ReleaseSigner::fileLine(const std::string& name, const std::string& bytes) {
  return "arquivo " + std::to_string(bytes.size()) + " " + sysutil::sha256Hex(bytes) + " " + name + "\n";
}

std::string ReleaseSigner::sqlLine(const std::string& clientCode, const std::string& sqlText) {
  return "sql " + clientCode + " " + sysutil::sha256Hex(sqlText) + "\n";
}

std::string ReleaseSigner::sign(const std::string& content, const std::string& trustedComment) const {
  const auto file = folder_ / "signed";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
  const auto signature = folder_ / "signed.minisig";
  std::filesystem::remove(signature);
  runMinisign({"-S", "-s", (folder_ / "maker.key").string(), "-m", file.string(), "-x", signature.string(), "-t",
               trustedComment});
  return readWhole(signature);
}

std::string ReleaseSigner::releaseComment(std::int64_t release) {
  return "liberacao:" + std::to_string(release) + " RADOvidadevoze";
}

}  // namespace testsupport
