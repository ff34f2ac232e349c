#include "sysutil/program_name.h"

namespace sysutil {

namespace {

char upperCaseAsciiLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string upperCaseAsciiLetters(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upperCaseAsciiLetter(c);
  return result;
}

bool sameProgramName(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (upperCaseAsciiLetter(left[i]) != upperCaseAsciiLetter(right[i])) return false;
  }
  return true;
}

std::string_view programFileName(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace sysutil
