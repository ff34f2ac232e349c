// The record file of how far a series of numbered scripts got (see
// script_progress.h): one line per script, its number, the SHA-256 of its
// text and the statements completed, written whole and renamed.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "sysutil/files.h"

namespace update {

// "C:\VOZUzavevoz\Quelix\BackupAtualizacao\ScriptsEmAndamento.txt"
inline constexpr const char* kScriptProgressRecord =
    "C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\ScriptsEmAndamento.txt";

class ScriptProgressFile {
 public:
  // Reads what a run cut off left; a record that cannot be read counts as none.
  explicit ScriptProgressFile(const sysutil::Files& files);

  // Statements of this script that a cut-off run completed (0: none, run it whole).
  std::size_t completedBefore(int number, const std::string& digest) const;
  // `completed` statements of the script have run; written whole and renamed.
  // False when it could not be written.
  [[nodiscard]] bool record(int number, const std::string& digest, std::size_t completed);
  // The series ran to its end: nothing is left to go on with.
  void drop();

 private:
  struct Entry {
    std::string digest;
    std::size_t completed = 0;
  };
  const sysutil::Files& files_;
  std::map<int, Entry> scripts_;
};

}  // namespace update
