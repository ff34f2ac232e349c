#include "sysutil/command.h"

#include <algorithm>
#include <cstdio>

#include "sysutil/win32/win32_support.h"

namespace sysutil {

namespace {

std::string boundExceededMessage(const std::string& program, std::chrono::milliseconds bound) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(bound.count()) / 1000.0);
  return "The program " + program + " did not end within " + seconds + " s and was ended.";
}

// Starts the command line with no separate application name, our handles inherited (none
// when silent: its standard handles are then the null device), no console window, our
// environment and current folder. Throws CommandError with the system's text when the
// process cannot be created.
PROCESS_INFORMATION startProcess(std::wstring commandLine, bool silent) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.wShowWindow = SW_HIDE;
  win32::Handle nullDevice;
  if (silent) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    nullDevice = win32::Handle(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             &inheritable, OPEN_EXISTING, 0, nullptr));
    if (nullDevice.valid()) {
      startup.dwFlags |= STARTF_USESTDHANDLES;
      startup.hStdInput = startup.hStdOutput = startup.hStdError = nullDevice.get();
    }
  }
  PROCESS_INFORMATION process{};
  if (commandLine.empty() ||
      !::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process)) {
    const DWORD error = commandLine.empty() ? ERROR_FILE_NOT_FOUND : ::GetLastError();
    throw CommandError(win32::systemMessage(error), static_cast<int>(error));
  }
  return process;
}

// Waits in slices of the poll interval, letting the window process its messages after
// each slice the process has not ended in; ends the process when the bound runs out.
int waitForProcess(const PROCESS_INFORMATION& started, const std::string& program, const ProcessMessages& processMessages,
                   std::chrono::milliseconds bound, std::chrono::milliseconds pollInterval) {
  win32::Handle process(started.hProcess);
  win32::Handle thread(started.hThread);
  const auto deadline = std::chrono::steady_clock::now() + bound;
  const DWORD slice = static_cast<DWORD>(std::max<long long>(pollInterval.count(), 1));
  while (::WaitForSingleObject(process.get(), slice) != WAIT_OBJECT_0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::TerminateProcess(process.get(), 1);
      ::WaitForSingleObject(process.get(), INFINITE);
      throw CommandError(boundExceededMessage(program, bound), 0);
    }
    if (processMessages) processMessages();
  }
  DWORD exitCode = 0;
  if (!::GetExitCodeProcess(process.get(), &exitCode)) return -1;
  return static_cast<int>(exitCode);
}

}  // namespace

int runProgram(const std::vector<std::string>& arguments, const ProgramRun& run) {
  if (arguments.empty() || arguments.front().empty()) {
    throw CommandError(win32::systemMessage(ERROR_FILE_NOT_FOUND), ERROR_FILE_NOT_FOUND);
  }
  const PROCESS_INFORMATION process = startProcess(win32::commandLineOf(arguments), run.silent);
  return waitForProcess(process, arguments.front(), run.processMessages, run.bound, run.pollInterval);
}

bool programAvailable(std::string_view program) {
  if (program.empty()) return false;
  const std::wstring name = win32::wide(program);
  wchar_t found[MAX_PATH];
  // As CreateProcessW looks for it: as given, then with ".exe" added.
  for (const wchar_t* extension : {static_cast<const wchar_t*>(nullptr), L".exe"}) {
    const DWORD length = ::SearchPathW(nullptr, name.c_str(), extension, MAX_PATH, found, nullptr);
    if (length > 0 && length < MAX_PATH) {
      const DWORD attributes = ::GetFileAttributesW(found);
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return true;
    }
  }
  return false;
}

void ExecutarComand(const std::vector<std::string>& arguments, const ProcessMessages& processMessages,
                    std::chrono::milliseconds bound) {
  ProgramRun run;
  run.processMessages = processMessages;
  run.bound = bound;
  runProgram(arguments, run);
}

// The command line goes to the system as it is, only trimmed: Windows itself splits it.
void ExecutarComand(std::string_view aCommando, const ProcessMessages& processMessages,
                    std::chrono::milliseconds bound) {
  const std::string_view commandLine = trimCommandLine(aCommando);
  const PROCESS_INFORMATION process = startProcess(win32::wide(commandLine), false);
  const std::vector<std::string> arguments = splitWindowsCommandLine(commandLine);
  waitForProcess(process, arguments.empty() ? std::string() : arguments.front(), processMessages, bound,
                 std::chrono::milliseconds(10));
}

}  // namespace sysutil
