/*
 * Finds out why Windows would refuse to delete or overwrite a path and words it for the operator.
 * refusalReason looks at the attributes first, then sends a file to reasonForFile and a folder to
 * reasonInside, which searches its tree until one entry gives a reason. For each file a trial open
 * yields the error code, and holderOf names the program behind a sharing or lock error. An empty
 * text means that no reason was found, not that the operation will succeed.
 */
#include "sysutil/refusal_reason.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sysutil/refusal_texts.h"
#include "sysutil/win32/win32_support.h"

#include <restartmanager.h>

namespace fs = std::filesystem;

namespace sysutil {
namespace {

namespace t = refusal_texts;

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

bool isFolder(DWORD attributes) { return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// The first program the Restart Manager names as holding the file, as
// "VIVOve.exe (processo 4242)"; empty when it cannot tell.
std::string holderOf(const fs::path& file) {
  DWORD session = 0;
  // The system writes the session key here and needs room for its terminating NUL.
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  if (::RmStartSession(&session, 0, key) != ERROR_SUCCESS) return {};
  std::string holder;
  LPCWSTR names[] = {file.c_str()};
  if (::RmRegisterResources(session, 1, names, 0, nullptr, 0, nullptr) == ERROR_SUCCESS) {
    UINT needed = 0;
    UINT count = 0;
    DWORD reasons = 0;
    std::vector<RM_PROCESS_INFO> processes;
    DWORD result = ERROR_MORE_DATA;
    // The first call passes no array and learns the size; with one holder it sets `needed` to 1
    // and the second call fills it. More programs may open the file in between, so there is a
    // third try before giving up.
    for (int tries = 0; tries < 3 && result == ERROR_MORE_DATA; ++tries) {
      processes.resize(needed);
      count = needed;
      result = ::RmGetList(session, &needed, &count, processes.empty() ? nullptr : processes.data(), &reasons);
      // Success with nothing copied but entries waiting is treated as a short buffer, so the loop
      // asks again.
      if (result == ERROR_SUCCESS && count == 0 && needed > 0) result = ERROR_MORE_DATA;
    }
    if (result == ERROR_SUCCESS && count > 0) {
      const RM_PROCESS_INFO& first = processes.front();
      holder = win32::narrow(first.strAppName) + " (processo " + std::to_string(first.Process.dwProcessId) + ")";
      // The application name is the program's description; its file name is what the operator knows.
      win32::Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, first.Process.dwProcessId));
      // When the process cannot be opened, or has ended, the application name set above stays as
      // the answer.
      if (process.valid()) {
        WCHAR path[MAX_PATH * 2] = {};
        DWORD size = MAX_PATH * 2;
        if (::QueryFullProcessImageNameW(process.get(), 0, path, &size)) {
          holder = win32::narrow(fs::path(path).filename().wstring()) + " (processo " +
                   std::to_string(first.Process.dwProcessId) + ")";
        }
      }
    }
  }
  ::RmEndSession(session);
  return holder;
}

// Opens the file for deletion with no sharing: the system then says why a
// delete or an overwrite would fail.
DWORD openForDeleteError(const fs::path& file) {
  // OPEN_EXISTING keeps the trial from creating or emptying anything, and the handle is closed
  // again on return.
  win32::Handle handle(::CreateFileW(file.c_str(), DELETE | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return handle.valid() ? ERROR_SUCCESS : ::GetLastError();
}

// `inFolder` tells whether the operator named this file or a folder above it; in a folder the text
// starts with the file name, as in "dados.db em uso por VIVOve.exe (processo 4242)".
std::string reasonForFile(const fs::path& file, DWORD attributes, bool inFolder) {
  if (!inFolder && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return t::kReadOnly;
  const DWORD error = openForDeleteError(file);
  const std::string prefix = inFolder ? win32::narrow(file.filename().wstring()) + " " : std::string();
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
    const std::string holder = holderOf(file);
    return prefix + (holder.empty() ? std::string("arquivo em uso")
                                    : (inFolder ? "em uso por " : "arquivo em uso por ") + holder);
  }
  // A read-only file refuses the write access of the trial open as well, so access denied proves
  // missing permission only without that attribute.
  if (error == ERROR_ACCESS_DENIED && (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
    // The prefix ends in a space, which is dropped before the separator.
    return inFolder ? prefix.substr(0, prefix.size() - 1) + t::kEntrySeparator + t::kNoPermission
                    : std::string(t::kNoPermission);
  }
  return {};
}

// Depth first, stopping at the first reason, so one blocking file is named even if several exist.
std::string reasonInside(const fs::path& folder) {
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = (folder / L"*").wstring();
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_ACCESS_DENIED ? t::kNoPermission : std::string();
  }
  std::string reason;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const fs::path entry = folder / name;
    if (isFolder(found.dwFileAttributes)) {
      // Linked folders are skipped: what they lead to is not part of this tree, and a link back up
      // would recurse without end.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) reason = reasonInside(entry);
    } else {
      // Read-only files inside a folder are removed with it; what stays is what a program holds.
      reason = reasonForFile(entry, found.dwFileAttributes, true);
    }
  } while (reason.empty() && ::FindNextFileW(search, &found));
  ::FindClose(search);
  return reason;
}

}  // namespace

std::string refusalReason(const Files& files, std::string_view path) {
  try {
    const fs::path host = files.hostPath(path);
    const DWORD attributes = ::GetFileAttributesW(host.c_str());
    if (attributes == kNoAttributes) {
      // Read at once, before another system call can replace it. A file missing from an existing
      // folder falls through to the empty text.
      const DWORD error = ::GetLastError();
      if (error == ERROR_PATH_NOT_FOUND) return t::kFolderMissing;
      if (error == ERROR_ACCESS_DENIED) return t::kNoPermission;
      return {};
    }
    if (isFolder(attributes)) return reasonInside(host);
    return reasonForFile(host, attributes, false);
  } catch (const std::exception&) {
    // Path text that hostPath rejects, such as one holding a NUL, gives no reason instead of an
    // exception.
    return {};
  }
}

}  // namespace sysutil
