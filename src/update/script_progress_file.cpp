/*
 * Keeps the script progress in a map that mirrors the record file. The constructor loads the file
 * once, lookups answer from the map, and each record call rewrites the file from the whole map. A
 * failure to read or write is not thrown to the caller.
 */
#include "update/script_progress_file.h"

#include <exception>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "sysutil/file_bytes.h"
#include "sysutil/sha256.h"

namespace update {

// One line per script of the series: "<number> <sha256> <statements completed>".
ScriptProgressFile::ScriptProgressFile(const sysutil::Files& files) : files_(files) {
  std::string text;
  try {
    if (!files_.fileExists(kScriptProgressRecord)) return;
    text = sysutil::readFileBytes(files_.hostPath(kScriptProgressRecord));
  } catch (const std::exception&) {
    return;
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    int number = 0;
    Entry entry;
    std::string rest;
    // A line needs exactly three fields; a blank line or a fourth field discards the entries
    // already read too.
    if (!(fields >> number >> entry.digest >> entry.completed) || (fields >> rest) ||
        !sysutil::isSha256Hex(entry.digest)) {
      scripts_.clear();  // not what this program writes: nothing is skipped on its word
      return;
    }
    scripts_[number] = entry;
  }
}

std::size_t ScriptProgressFile::completedBefore(int number, const std::string& digest) const {
  const auto found = scripts_.find(number);
  // With 40 statements stored for script 12, the same digest gives 40 and a changed text gives 0.
  if (found == scripts_.end() || !sysutil::sameSha256(found->second.digest, digest)) return 0;
  return found->second.completed;
}

bool ScriptProgressFile::record(int number, const std::string& digest, std::size_t completed) {
  // The map keeps the new count even when the write fails, so the next successful record includes
  // it.
  scripts_[number] = {digest, completed};
  std::string text;
  for (const auto& [script, entry] : scripts_) {
    text += std::to_string(script) + " " + entry.digest + " " + std::to_string(entry.completed) + "\n";
  }
  try {
    return sysutil::replaceFileWhole(files_.hostPath(kScriptProgressRecord), text);
  } catch (const std::exception&) {
    return false;
  }
}

void ScriptProgressFile::drop() {
  scripts_.clear();
  try {
    // The error code keeps a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove(files_.hostPath(kScriptProgressRecord), ignored);
  } catch (const std::exception&) {
    // a drive without a map: there is no record there either
  }
}

}  // namespace update
