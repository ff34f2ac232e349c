// The files tests/release/signed-fixtures.sh made with minisign (a CTest fixture
// that runs before these tests), and changed copies of them for single cases.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace signedfixtures {

// UPDATER_SIGNED_FIXTURES is the fixture's folder, as the test program sees it
// (on Windows under Wine, through the drive Z:).
inline std::filesystem::path fixture(std::string_view name) {
  return std::filesystem::path(UPDATER_SIGNED_FIXTURES) / std::filesystem::path(name);
}

inline std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + file.string() + ": run the signed_fixtures test first");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

inline std::string fixtureText(std::string_view name) { return readBytes(fixture(name)); }

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A fresh folder under the temporary folder, removed with its files when the object goes.
class CaseFolder {
 public:
  CaseFolder() {
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() / ("updater-signed-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~CaseFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;

  std::filesystem::path operator/(std::string_view name) const { return path_ / std::filesystem::path(name); }

 private:
  std::filesystem::path path_;
};

// `text` with the character at `column` of line `line` (both from 0) changed to
// another base64 digit: inside a base64 line, the bytes that character stands for
// change and the line stays base64.
inline std::string withBase64DigitChanged(std::string text, int line, std::size_t column) {
  std::size_t start = 0;
  for (int i = 0; i < line; ++i) start = text.find('\n', start) + 1;
  char& digit = text.at(start + column);
  digit = digit == 'A' ? 'B' : 'A';
  return text;
}

// `text` with every LF turned into CR LF, as an editor on Windows saves it.
inline std::string withCrLf(std::string_view text) {
  std::string converted;
  for (const char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

}  // namespace signedfixtures
