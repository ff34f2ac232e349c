#include "sysutil/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "sysutil/codepage.h"

namespace sysutil {

namespace {

[[noreturn]] void throwFileError(int error, const char* action, const std::filesystem::path& file) {
  throw std::system_error(error, std::system_category(), std::string(action) + " " + file.string());
}

// Closes the descriptor however the function is left.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failing close (a full disk on some file systems) is reported.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::string readBytes(const std::filesystem::path& file) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throwFileError(errno, "cannot open", file);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      throwFileError(errno, "cannot read", file);
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

// A file saved by Notepad as "Unicode" or "UTF-8" starts with a byte order mark;
// the suite's own programs read those as text, so the updater does too.
std::string decodeWithByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return decodeFileText(bytes.substr(3));
  const bool littleEndian = bytes.starts_with("\xFF\xFE");
  if (littleEndian || bytes.starts_with("\xFE\xFF")) {
    std::string text;
    for (std::size_t i = 2; i + 1 < bytes.size();) {
      const auto unitAt = [&](std::size_t at) {
        const unsigned first = static_cast<unsigned char>(bytes[at]);
        const unsigned second = static_cast<unsigned char>(bytes[at + 1]);
        return littleEndian ? (second << 8 | first) : (first << 8 | second);
      };
      char32_t unit = unitAt(i);
      i += 2;
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < bytes.size()) {
        const char32_t low = unitAt(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
      text += utf8FromCodePoint(unit);
    }
    return text;
  }
  return decodeFileText(bytes);
}

}  // namespace

void writeTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += utf8ToCp1252(line);
    bytes += "\r\n";
  }
  FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) throwFileError(errno, "cannot write", file);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      throwFileError(errno, "cannot write", file);
    }
    done += static_cast<std::size_t>(count);
  }
  if (fd.close() != 0) throwFileError(errno, "cannot write", file);
}

std::vector<std::string> readTextLines(const std::filesystem::path& file) {
  const std::string text = readText(file);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::string readText(const std::filesystem::path& file) { return decodeWithByteOrderMark(readBytes(file)); }

}  // namespace sysutil
