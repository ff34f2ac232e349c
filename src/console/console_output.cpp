#include "console/console_output.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "sysutil/codepage.h"

namespace console {
namespace {

constexpr std::string_view kEraseLine = "\r\x1b[K";

}  // namespace

ConsoleOutput::ConsoleOutput(std::ostream& out, bool terminal, std::size_t width)
    : out_(out), terminal_(terminal), width_(width < 20 ? 20 : width) {}

void ConsoleOutput::printLine(std::string_view text) {
  clearLiveLine();
  out_ << text << '\n';
  drawLiveLine();
  out_.flush();
}

void ConsoleOutput::setLiveLine(std::string_view text) {
  if (!terminal_) return;
  // One column is kept free: writing the last one makes some terminals wrap.
  std::string fitted = sysutil::utf8Left(text, width_ - 1);
  if (fitted == live_ && liveShown_) return;
  live_ = std::move(fitted);
  out_ << kEraseLine;
  liveShown_ = false;
  drawLiveLine();
  out_.flush();
}

void ConsoleOutput::clearLiveLine() {
  if (!liveShown_) return;
  out_ << kEraseLine;
  out_.flush();
  liveShown_ = false;
}

void ConsoleOutput::drawLiveLine() {
  if (!terminal_ || live_.empty() || liveShown_) return;
  out_ << live_;
  liveShown_ = true;
}

void ConsoleOutput::dropLiveLine() {
  clearLiveLine();
  live_.clear();
}

#ifdef _WIN32
bool isTerminal(int fd) { return ::_isatty(fd) != 0; }

std::size_t terminalWidth(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (::GetConsoleScreenBufferInfo(handle, &info) && info.srWindow.Right >= info.srWindow.Left) {
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
  }
  return 80;
}
#else
bool isTerminal(int fd) { return ::isatty(fd) == 1; }

std::size_t terminalWidth(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}
#endif

}  // namespace console
