#include "support/archive_builder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "support/scratch_folder.h"

namespace testsupport {
namespace {

// Runs 7zz with the arguments in `folder`; its output goes to `output` when given.
void run7zz(const std::filesystem::path& folder, std::vector<std::string> arguments, std::string* output) {
  int pipe[2];
  if (::pipe(pipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe[1], 1);
    ::dup2(pipe[1], 2);
    ::close(pipe[0]);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    arguments.insert(arguments.begin(), "7zz");
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execvp("7zz", argv.data());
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
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("7zz failed: " + text);
  if (output) *output = text;
}

}  // namespace

void make7z(const std::filesystem::path& archive, const std::filesystem::path& folder,
            const std::vector<std::string>& entries) {
  std::filesystem::remove(archive);
  std::filesystem::create_directories(archive.parent_path());
  std::vector<std::string> arguments = {"a", "-t7z", std::filesystem::absolute(archive).string()};
  arguments.insert(arguments.end(), entries.begin(), entries.end());
  run7zz(folder, arguments, nullptr);
}

void make7zOfTexts(const std::filesystem::path& archive,
                   const std::vector<std::pair<std::string, std::string>>& files) {
  const ScratchFolder folder("archive");
  std::vector<std::string> entries;
  for (const auto& [name, content] : files) {
    const auto file = folder / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    entries.push_back(name);
  }
  make7z(archive, folder.path(), entries);
}

std::vector<std::string> list7z(const std::filesystem::path& archive) {
  std::string output;
  run7zz(archive.parent_path(), {"l", "-slt", std::filesystem::absolute(archive).string()}, &output);
  std::vector<std::string> names;
  std::size_t at = 0;
  bool pastHeader = false;
  while (at < output.size()) {
    const auto end = output.find('\n', at);
    const std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? output.size() : end + 1;
    if (line.rfind("----------", 0) == 0) pastHeader = true;
    if (pastHeader && line.rfind("Path = ", 0) == 0) names.push_back(line.substr(7));
  }
  return names;
}

}  // namespace testsupport
