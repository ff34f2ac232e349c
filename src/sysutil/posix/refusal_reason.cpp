/*
 * Works out, after the fact, why a path could not be changed, and returns a text for the user or
 * an empty string when no cause is found. refusalReason sorts the path into missing, folder,
 * regular file or other, and the helpers then test mode bits, folder access and the processes
 * listed in /proc. Nothing is modified, and the answer describes the moment of asking, not that of
 * the failed operation.
 */
#include "sysutil/refusal_reason.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "sysutil/refusal_texts.h"

namespace fs = std::filesystem;

namespace sysutil {
namespace {

namespace t = refusal_texts;

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

struct Holder {
  std::string program;
  std::string processId;
};

// Compares device and inode, not names, so a holder that opened the file through another path or
// hard link still matches. A link that cannot be followed counts as no match.
bool sameFile(const fs::path& link, const struct stat& file) {
  struct stat info {};
  return ::stat(link.c_str(), &info) == 0 && info.st_dev == file.st_dev && info.st_ino == file.st_ino;
}

// The file name of the process's program, as Windows shows it; its short name
// when the program itself cannot be read.
std::string programOf(const fs::path& process) {
  std::error_code error;
  const fs::path exe = fs::read_symlink(process / "exe", error);
  if (!error && !exe.empty()) return exe.filename().string();
  std::string name;
  if (FILE* comm = std::fopen((process / "comm").c_str(), "r")) {
    char buffer[64] = {};
    if (std::fgets(buffer, sizeof buffer, comm)) name = buffer;
    std::fclose(comm);
  }
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  return name;
}

// The first process that runs the file or holds it open.
std::optional<Holder> holderOf(const struct stat& file) {
  std::error_code error;
  // Each call walks /proc anew. Processes whose links this user may not read are passed over, so
  // an empty result does not prove that the file is free.
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string id = it->path().filename().string();
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
    bool holds = sameFile(it->path() / "exe", file);
    std::error_code fdError;
    for (fs::directory_iterator fd(it->path() / "fd", fdError), fdEnd; !holds && !fdError && fd != fdEnd;
         fd.increment(fdError)) {
      holds = sameFile(fd->path(), file);
    }
    if (holds) return Holder{programOf(it->path()), id};
  }
  return std::nullopt;
}

// Creating, removing or renaming an entry needs both write and search permission on its folder;
// the file's own mode does not decide it.
bool folderForbidsChanges(const fs::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) != 0; }

std::string reasonForFile(const fs::path& file, const struct stat& info) {
  // Mode 0444 has no write bit and stops here; 0464 keeps the group's and goes on. This cheap test
  // comes before the /proc walk.
  if ((info.st_mode & kAnyWrite) == 0) return t::kReadOnly;
  if (const auto holder = holderOf(info)) {
    return "arquivo em uso por " + holder->program + " (processo " + holder->processId + ")";
  }
  if (folderForbidsChanges(file.parent_path())) return t::kNoPermission;
  return {};
}

// Returns the first obstacle met, naming the entry it concerns. Links are not followed, and an
// error during the walk ends it with an empty answer.
std::string reasonInside(const fs::path& folder) {
  if (folderForbidsChanges(folder)) return t::kNoPermission;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      if (folderForbidsChanges(it->path())) {
        return it->path().filename().string() + t::kEntrySeparator + t::kNoPermission;
      }
      continue;
    }
    if (!S_ISREG(info.st_mode)) continue;
    // Read-only files inside a folder are removed with it; what stays is what a program holds.
    if (const auto holder = holderOf(info)) {
      return it->path().filename().string() + " em uso por " + holder->program + " (processo " + holder->processId +
             ")";
    }
  }
  return {};
}

}  // namespace

std::string refusalReason(const Files& files, std::string_view path) {
  try {
    const fs::path host = files.hostPath(path);
    struct stat info {};
    if (::lstat(host.c_str(), &info) != 0) {
      // A file that cannot be made: its folder is missing or forbids it.
      const fs::path folder = host.parent_path();
      std::error_code error;
      if (!fs::is_directory(folder, error)) return t::kFolderMissing;
      // The folder exists and accepts changes, so the cause is unknown and the text stays empty.
      return folderForbidsChanges(folder) ? t::kNoPermission : std::string();
    }
    if (S_ISDIR(info.st_mode)) return reasonInside(host);
    if (S_ISREG(info.st_mode)) return reasonForFile(host, info);
    return folderForbidsChanges(host.parent_path()) ? t::kNoPermission : std::string();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace sysutil
