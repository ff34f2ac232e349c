// What the Win32 backend's files share: UTF-8 <-> UTF-16 conversion, the
// system's text for an error code, and handles that close themselves.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace sysutil::win32 {

// UTF-8 to the UTF-16 the wide Windows functions take (invalid bytes become U+FFFD).
std::wstring wide(std::string_view utf8);
// UTF-16 from a wide Windows function to UTF-8.
std::string narrow(std::wstring_view utf16);

// The system's text for an error code, without the line end it ends with.
std::string systemMessage(DWORD error);

// A kernel handle closed when it goes out of scope (null and INVALID_HANDLE_VALUE mean none).
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : handle_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = other.release();
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void reset() {
    if (valid()) ::CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// One argument quoted so that CommandLineToArgvW (and the C runtime) reads it back
// unchanged: quotes only when it is empty or holds a blank or a quote; backslashes
// doubled only before a quote or the closing quote.
std::wstring quotedArgument(std::wstring_view argument);

// The program's command line of `arguments`, each quoted as above, separated by blanks.
std::wstring commandLineOf(const std::vector<std::string>& arguments);

}  // namespace sysutil::win32
