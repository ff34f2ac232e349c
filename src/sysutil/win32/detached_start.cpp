#include "sysutil/detached_start.h"

#include "sysutil/win32/win32_support.h"

namespace sysutil {

// A program of its own, shown normally, none of our handles inherited; its handles are
// closed at once, so nothing of it stays with us.
bool startDetached(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments.front().empty()) return false;
  std::wstring commandLine = win32::commandLineOf(arguments);
  const std::wstring application = win32::wide(arguments.front());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

}  // namespace sysutil
