// What the Win32 backend's tests share: a scratch folder on the prefix's own
// drive, the helper programs beside the test program, and a started process
// that is ended when the test leaves.
#pragma once

#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace windows_test {

namespace fs = std::filesystem;

// The folder of the running test program, where the helpers are built too.
inline fs::path programFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(std::wstring(path, length)).parent_path();
}

inline fs::path helperProgram() { return programFolder() / L"helper_program.exe"; }
inline fs::path helperService() { return programFolder() / L"helper_service.exe"; }

inline std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length, nullptr,
                        nullptr);
  return result;
}

inline std::string utf8(const fs::path& path) { return utf8(path.wstring()); }

// A fresh folder under the Windows temporary folder (C:\users\...\Temp), removed with its contents.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    path_ = fs::path(temp) /
            (L"updater-win32-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter()));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
      ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& path() const { return path_; }
  std::string text() const { return utf8(path_); }

 private:
  static int& counter() {
    static int value = 0;
    return value;
  }
  fs::path path_;
};

// A program started with a command line, ended (if still running) when the object goes.
class StartedProcess {
 public:
  explicit StartedProcess(const std::wstring& commandLine) {
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &info_)) {
      throw std::runtime_error("cannot start " + utf8(commandLine));
    }
    ::CloseHandle(info_.hThread);
  }
  ~StartedProcess() {
    if (running()) ::TerminateProcess(info_.hProcess, 9);
    ::WaitForSingleObject(info_.hProcess, 5000);
    ::CloseHandle(info_.hProcess);
  }
  StartedProcess(const StartedProcess&) = delete;
  StartedProcess& operator=(const StartedProcess&) = delete;

  bool running() const { return ::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
  // True when it ended within the time.
  bool waitForEnd(DWORD milliseconds) const {
    return ::WaitForSingleObject(info_.hProcess, milliseconds) == WAIT_OBJECT_0;
  }
  // Waits for the helper program's sign (see helper_program.cpp: "ready", "holds"):
  // true once given, false when the program ended without giving it. Two
  // minutes bound a program that neither signs nor ends.
  bool waitForSign(const wchar_t* sign) const {
    const std::wstring name = L"Local\\helper-" + std::wstring(sign) + L"-" + std::to_wstring(info_.dwProcessId);
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    if (event == nullptr) return false;
    const HANDLE waits[] = {event, info_.hProcess};
    const DWORD woken = ::WaitForMultipleObjects(2, waits, FALSE, 120000);
    // The sign may have been given just before the program ended.
    const bool signed_ = woken == WAIT_OBJECT_0 || ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
    ::CloseHandle(event);
    return signed_;
  }
  DWORD exitCode() const {
    DWORD code = 0;
    ::GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION info_{};
};

// The helper program copied under another name (e.g. "Quelix.exe") into `folder`.
inline fs::path copyHelperAs(const fs::path& folder, const std::wstring& name) {
  const fs::path target = folder / name;
  fs::copy_file(helperProgram(), target, fs::copy_options::overwrite_existing);
  return target;
}

inline std::wstring quoted(const fs::path& path) { return L"\"" + path.wstring() + L"\""; }

}  // namespace windows_test
