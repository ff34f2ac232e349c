#include "sysutil/command.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "sysutil/win32/win32_support.h"

namespace sysutil {

namespace {

std::string boundExceededMessage(const std::string& program, std::chrono::milliseconds bound) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(bound.count()) / 1000.0);
  return "The program " + program + " did not end within " + seconds + " s and was ended.";
}

// An inheritable copy of one of our standard handles, for a program whose other standard
// handles are set; none when we have no such handle.
win32::Handle inheritableCopy(DWORD which) {
  HANDLE ours = ::GetStdHandle(which);
  HANDLE copy = nullptr;
  if (ours == nullptr || ours == INVALID_HANDLE_VALUE ||
      !::DuplicateHandle(::GetCurrentProcess(), ours, ::GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    return {};
  }
  return win32::Handle(copy);
}

// The pipe that takes a program's standard error or output, drained while it runs so
// that a talkative program never blocks on a full pipe. Only the write end is inherited.
class OutputCollector {
 public:
  OutputCollector(std::string* output, std::size_t kept) : output_(output), kept_(kept) {
    if (!output_) return;
    output_->clear();
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, &inheritable, 64 * 1024)) {
      const DWORD error = ::GetLastError();
      throw CommandError(win32::systemMessage(error), static_cast<int>(error));
    }
    read_ = win32::Handle(read);
    write_ = win32::Handle(write);
    ::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  }

  HANDLE writeEnd() const { return write_.get(); }
  // Ours is closed once the program has it.
  void closeWriteEnd() { write_.reset(); }
  // Takes what is waiting in the pipe, never blocking: a program the one we started
  // left behind may hold the write end open for long.
  void drain() {
    if (!read_.valid()) return;
    char buffer[4096];
    for (;;) {
      DWORD waiting = 0;
      if (!::PeekNamedPipe(read_.get(), nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) return;
      DWORD got = 0;
      if (!::ReadFile(read_.get(), buffer, std::min<DWORD>(waiting, sizeof buffer), &got, nullptr) || got == 0) return;
      const std::size_t room = kept_ - std::min(kept_, output_->size());
      if (got > room) complete_ = false;
      output_->append(buffer, std::min<std::size_t>(room, got));
    }
  }

  bool complete() const { return complete_; }

 private:
  std::string* output_;
  std::size_t kept_;
  bool complete_ = true;
  win32::Handle read_;
  win32::Handle write_;
};

// Where the started program's standard handles go: null for ours (none set at all when
// nothing is redirected), the null device when silent, a collector's pipe when given.
struct StandardHandles {
  bool silent = false;
  HANDLE errorPipe = nullptr;
  HANDLE outputPipe = nullptr;
};

// Starts the command line with no separate application name, our inheritable handles
// inherited, no console window, our environment and current folder. Throws CommandError
// with the system's text when the process cannot be created.
PROCESS_INFORMATION startProcess(std::wstring commandLine, const StandardHandles& handles) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.wShowWindow = SW_HIDE;
  win32::Handle nullDevice;
  win32::Handle input;
  win32::Handle output;
  win32::Handle error;
  if (handles.silent || handles.errorPipe != nullptr || handles.outputPipe != nullptr) {
    if (handles.silent) {
      SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
      nullDevice = win32::Handle(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               &inheritable, OPEN_EXISTING, 0, nullptr));
    } else {
      input = inheritableCopy(STD_INPUT_HANDLE);
      output = inheritableCopy(STD_OUTPUT_HANDLE);
      error = inheritableCopy(STD_ERROR_HANDLE);
    }
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdInput = handles.silent ? nullDevice.get() : input.get();
    startup.hStdOutput = handles.outputPipe != nullptr ? handles.outputPipe
                         : handles.silent              ? nullDevice.get()
                                                       : output.get();
    startup.hStdError = handles.errorPipe != nullptr ? handles.errorPipe
                        : handles.silent             ? nullDevice.get()
                                                     : error.get();
  }
  PROCESS_INFORMATION process{};
  if (commandLine.empty() || !::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                               nullptr, nullptr, &startup, &process)) {
    const DWORD failure = commandLine.empty() ? ERROR_FILE_NOT_FOUND : ::GetLastError();
    throw CommandError(win32::systemMessage(failure), static_cast<int>(failure));
  }
  return process;
}

// Waits in slices of the poll interval, letting the window process its messages after
// each slice the process has not ended in; ends the process when the bound runs out.
int waitForProcess(const PROCESS_INFORMATION& started, const std::string& program,
                   const ProcessMessages& processMessages, std::chrono::milliseconds bound,
                   std::chrono::milliseconds pollInterval, const std::function<void()>& afterSlice = {}) {
  win32::Handle process(started.hProcess);
  win32::Handle thread(started.hThread);
  const auto deadline = std::chrono::steady_clock::now() + bound;
  const DWORD slice = static_cast<DWORD>(std::max<long long>(pollInterval.count(), 1));
  for (;;) {
    const bool ended = ::WaitForSingleObject(process.get(), slice) == WAIT_OBJECT_0;
    if (afterSlice) afterSlice();
    if (ended) break;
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
  OutputCollector errors(run.errorOutput, 64 * 1024);
  OutputCollector output(run.standardOutput, 64 * 1024 * 1024);
  // Windows takes a noticeable time to create a process: the window is served meanwhile.
  const PROCESS_INFORMATION process = runProcessingMessages(
      [&] {
        return startProcess(win32::commandLineOf(arguments),
                            StandardHandles{run.silent, errors.writeEnd(), output.writeEnd()});
      },
      run.processMessages);
  errors.closeWriteEnd();
  output.closeWriteEnd();
  return waitForProcess(process, arguments.front(), run.processMessages, run.bound, run.pollInterval, [&] {
    errors.drain();
    output.drain();
    if (run.outputComplete) *run.outputComplete = output.complete();
  });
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
  static_cast<void>(runProgram(arguments, run));  // no caller asks for the exit code
}

// The command line goes to the system as it is, only trimmed: Windows itself splits it.
void ExecutarComand(std::string_view aCommando, const ProcessMessages& processMessages,
                    std::chrono::milliseconds bound) {
  const std::string_view commandLine = trimCommandLine(aCommando);
  const PROCESS_INFORMATION process = startProcess(win32::wide(commandLine), StandardHandles{});
  const std::vector<std::string> arguments = splitWindowsCommandLine(commandLine);
  waitForProcess(process, arguments.empty() ? std::string() : arguments.front(), processMessages, bound,
                 std::chrono::milliseconds(10));
}

}  // namespace sysutil
