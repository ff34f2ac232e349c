#include "update/closed_suite_record.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "sysutil/file_bytes.h"
#include "update/suite_programs.h"

namespace update {
namespace {

constexpr const char* kServicesLine = "servicos";

void addOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

bool recordClosed(const sysutil::Files& files, const ClosedSuite& closing) {
  ClosedSuite all = readClosed(files);
  all.services = all.services || closing.services;
  for (const auto& program : closing.programs) addOnce(all.programs, program);
  std::string text = all.services ? std::string(kServicesLine) + "\n" : std::string();
  for (const auto& program : all.programs) text += program + "\n";
  try {
    return sysutil::replaceFileWhole(files.hostPath(kClosedSuiteRecord), text);
  } catch (const std::exception&) {
    return false;
  }
}

ClosedSuite readClosed(const sysutil::Files& files) {
  ClosedSuite closed;
  std::string text;
  try {
    if (!files.fileExists(kClosedSuiteRecord)) return closed;
    text = sysutil::readFileBytes(files.hostPath(kClosedSuiteRecord));
  } catch (const std::exception&) {
    return closed;
  }
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line == kServicesLine) {
      closed.services = true;
    } else if (isSuiteProgram(line)) {
      addOnce(closed.programs, line);
    }
  }
  return closed;
}

void dropClosedRecord(const sysutil::Files& files) {
  try {
    std::error_code ignored;
    std::filesystem::remove(files.hostPath(kClosedSuiteRecord), ignored);
  } catch (const std::exception&) {
    // a drive without a map: there is no record there either
  }
}

}  // namespace update
