#include "sysutil/processes.h"

#include "sysutil/program_name.h"
#include "sysutil/text_helpers.h"
#include "sysutil/win32/win32_support.h"

#include <tlhelp32.h>

namespace sysutil {

namespace {

// The executable name of a snapshot entry matches when its file-name part or the whole
// name equals the wanted one, upper-casing the ASCII letters only.
bool isProgram(const PROCESSENTRY32W& entry, std::string_view wanted) {
  const std::string name = win32::narrow(entry.szExeFile);
  return !wanted.empty() && (sameProgramName(fileNamePart(name), wanted) || sameProgramName(name, wanted));
}

// Calls `visit` for every process of a snapshot of the whole system, in snapshot order.
template <typename Visit>
void walkProcesses(Visit visit) {
  win32::Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.valid()) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
    visit(entry);
  }
}

}  // namespace

bool VerificaAppAberto(std::string_view Executavel) {
  bool found = false;
  walkProcesses([&](const PROCESSENTRY32W& entry) {
    if (isProgram(entry, Executavel)) found = true;
  });
  return found;
}

int terminateProcesses(std::string_view exeFileName, const std::function<void()>& onEachMatch) {
  int result = 0;
  walkProcesses([&](const PROCESSENTRY32W& entry) {
    if (!isProgram(entry, exeFileName)) return;
    win32::Handle process(::OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
    result = process.valid() && ::TerminateProcess(process.get(), 0) ? 1 : 0;
    if (onEachMatch) onEachMatch();
  });
  return result;
}

}  // namespace sysutil
