// A tiny Windows program the backend's tests start, find and end by name.
//   helper_program sleep <ms>                 sleeps, then exits 0
//   helper_program hold <file> <ms>           opens the file sharing nothing, sleeps
//   helper_program hold-readable <file> <ms>  opens the file to read, letting others only
//                                             read it (no writing, renaming or deleting), sleeps
//   helper_program arguments <file> [args...] writes the arguments it received (UTF-8,
//                                             one a line) and exits with their count
//   helper_program exit <code>                exits with that code
//   helper_program print <out> <err> <count>  writes <out> to standard output and <err>
//                                             to standard error, each <count> times, exits 3
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string utf8(const wchar_t* text) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
  if (length > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
  return result;
}

// Tells the test a moment has come ("ready": the program runs; "holds": it holds
// its file): a named event of this process that the test waits on. The handle
// stays open for the life of the program.
void signal(const wchar_t* sign) {
  const std::wstring name = L"Local\\helper-" + std::wstring(sign) + L"-" + std::to_wstring(::GetCurrentProcessId());
  HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  if (event != nullptr) ::SetEvent(event);
}

}  // namespace

int main() {
  signal(L"ready");
  int count = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (argv == nullptr || count < 3) return 100;
  const std::wstring action = argv[1];
  if (action == L"sleep") {
    ::Sleep(static_cast<DWORD>(_wtoi(argv[2])));
    return 0;
  }
  if (action == L"exit") return _wtoi(argv[2]);
  if (action == L"print" && count >= 5) {
    const std::string output = utf8(argv[2]);
    const std::string error = utf8(argv[3]);
    DWORD written = 0;
    for (int i = _wtoi(argv[4]); i > 0; --i) {
      ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), output.data(), static_cast<DWORD>(output.size()), &written,
                  nullptr);
      ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), error.data(), static_cast<DWORD>(error.size()), &written, nullptr);
    }
    return 3;
  }
  if ((action == L"hold" || action == L"hold-readable") && count >= 4) {
    const bool readable = action == L"hold-readable";
    HANDLE file = ::CreateFileW(argv[2], readable ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                                readable ? FILE_SHARE_READ : 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 101;
    signal(L"holds");
    ::Sleep(static_cast<DWORD>(_wtoi(argv[3])));
    ::CloseHandle(file);
    return 0;
  }
  if (action == L"arguments") {
    std::string text;
    for (int i = 3; i < count; ++i) text += utf8(argv[i]) + "\n";
    HANDLE file = ::CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 101;
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    return count - 3;
  }
  return 100;
}
