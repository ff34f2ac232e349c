#include "reference_work.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace updatebench {
namespace {

struct ToolTime {
  double wall = 0;
  double cpu = 0;
};

double cpuSeconds(const rusage& usage) {
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the program with its output discarded and `input` (or nothing) on its
// standard input; the wall and processor seconds it took.
ToolTime timedRun(const std::vector<std::string>& arguments, const std::string& input = "/dev/null") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + arguments[0]);
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string command;
    for (const std::string& argument : arguments) command += (command.empty() ? "" : " ") + argument;
    throw std::runtime_error("the reference step failed: " + command);
  }
  return {std::chrono::duration<double>(end - start).count(), cpuSeconds(usage)};
}

void add(double& wall, double& cpu, const ToolTime& time) {
  wall += time.wall;
  cpu += time.cpu;
}

// The root password goes to the client in a file only we can read, never on its command line.
std::string writeClientOptions(const std::filesystem::path& folder, const std::string& password) {
  const std::string file = (folder / "client.cnf").string();
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string options = "[client]\npassword=" + password + "\n";
  const bool written = fd >= 0 && ::write(fd, options.data(), options.size()) == static_cast<ssize_t>(options.size());
  if (fd >= 0) ::close(fd);
  if (!written) throw std::runtime_error("cannot write " + file);
  return file;
}

}  // namespace

ReferenceTimes runReference(const ReleaseMaterial& material, const std::function<std::string(const std::string&)>& url,
                            const std::filesystem::path& folder, const ReferenceDatabase& database) {
  namespace fs = std::filesystem;
  fs::remove_all(folder);
  const fs::path downloads = folder / "atualizacoes";
  const fs::path installed = folder / "Quelix";
  const fs::path backups = folder / "BackupAtualizacao";
  for (const fs::path& made : {downloads, installed, backups}) fs::create_directories(made);
  for (int number = 1; number <= ReleaseMaterial::kPackages; ++number) {
    fs::copy_file(material.oldProgram(number), installed / material.oldProgram(number).filename());
  }
  const std::string options = writeClientOptions(folder, database.rootPassword);
  ::sync();  // what the copies left unwritten is not the tools' work

  ReferenceTimes t;
  const fs::path scripts = downloads / "Scripts.7z";
  add(t.transfers, t.transfersCpu,
      timedRun({"curl", "-s", "-o", scripts.string(), url("/AtualizacaoSistema/Scripts.7z")}));
  add(t.archiver, t.archiverCpu, timedRun({"7zz", "x", scripts.string(), "-aoa", "-o" + downloads.string() + "/"}));
  add(t.scripts, t.scriptsCpu,
      timedRun({"mariadb", "--defaults-file=" + options, "--host=127.0.0.1", "--port=" + std::to_string(database.port),
                "--user=root", database.schema},
               material.allScripts().string()));

  for (int number = 1; number <= ReleaseMaterial::kPackages; ++number) {
    const std::string name = ReleaseMaterial::packageName(number);
    const fs::path stored = downloads / (name + ".7z");
    const fs::path program = installed / (name + ".exe");
    add(t.transfers, t.transfersCpu, timedRun({"curl", "-s", "-o", stored.string(), url("/pacotes/" + name + ".7z")}));
    add(t.archiver, t.archiverCpu, timedRun({"7zz", "a", (backups / (name + ".7z")).string(), program.string()}));
    fs::remove(program);
    add(t.archiver, t.archiverCpu, timedRun({"7zz", "x", stored.string(), "-aoa", "-o" + installed.string() + "/"}));
    if (fs::file_size(program) != ReleaseMaterial::kPackageBytes) {
      throw std::runtime_error("the reference extraction of " + name + " fell short");
    }
  }
  return t;
}

}  // namespace updatebench
