#include "sysutil/files.h"

#include <string>
#include <utility>
#include <vector>

#include "sysutil/win32/win32_support.h"

#include <wininet.h>

namespace fs = std::filesystem;

namespace sysutil {

namespace {

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

DWORD attributesOf(const fs::path& path) { return ::GetFileAttributesW(path.c_str()); }

bool isFolder(DWORD attributes) { return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
bool isLink(DWORD attributes) {
  return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Hidden and system files go as well; read-only is cleared first, as Explorer would ask to.
bool deleteAnyFile(const fs::path& file, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    ::SetFileAttributesW(file.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  return ::DeleteFileW(file.c_str()) != FALSE;
}

// Depth first; what cannot go (a file a process holds) stays, and so do the folders above it.
void removeContents(const fs::path& folder) {
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = (folder / L"*").wstring();
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const fs::path entry = folder / name;
    const DWORD attributes = found.dwFileAttributes;
    if (isFolder(attributes) && !isLink(attributes)) {
      removeContents(entry);
      ::SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::RemoveDirectoryW(entry.c_str());
    } else if (isFolder(attributes)) {
      ::RemoveDirectoryW(entry.c_str());  // a linked folder: the link goes, never what it leads to
    } else {
      deleteAnyFile(entry, attributes);
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// One file onto a target that may exist; a read-only target is made writable first when
// `replaceReadOnly`. CopyFileW keeps the attributes and the modification time, and fails
// on a target a process holds.
bool copyOneFile(const fs::path& source, const fs::path& target, bool replaceReadOnly) {
  const DWORD sourceAttributes = attributesOf(source);
  if (sourceAttributes == kNoAttributes || isFolder(sourceAttributes)) return false;
  const DWORD targetAttributes = attributesOf(target);
  if (targetAttributes != kNoAttributes) {
    if (isFolder(targetAttributes)) return false;
    if ((targetAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
      if (!replaceReadOnly) return false;
      ::SetFileAttributesW(target.c_str(), targetAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
  }
  return ::CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE;
}

bool copyContents(const fs::path& source, const fs::path& target) {
  bool complete = true;
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = (source / L"*").wstring();
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const fs::path entry = source / name;
    const fs::path destination = target / name;
    if (isFolder(found.dwFileAttributes)) {
      if (isLink(found.dwFileAttributes)) continue;  // a linked folder is not followed, so no loop can run away
      ::CreateDirectoryW(destination.c_str(), nullptr);
      complete = isFolder(attributesOf(destination)) && copyContents(entry, destination) && complete;
    } else {
      complete = copyOneFile(entry, destination, true) && complete;
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return complete;
}

// True when `inner` is `outer` or lies inside it (both full paths, letter case ignored).
bool isWithin(const fs::path& inner, const fs::path& outer) {
  std::wstring innerText = inner.wstring();
  std::wstring outerText = outer.wstring();
  while (!outerText.empty() && (outerText.back() == L'\\' || outerText.back() == L'/')) outerText.pop_back();
  if (innerText.size() < outerText.size()) return false;
  if (::CompareStringOrdinal(innerText.c_str(), static_cast<int>(outerText.size()), outerText.c_str(),
                             static_cast<int>(outerText.size()), TRUE) != CSTR_EQUAL) {
    return false;
  }
  return innerText.size() == outerText.size() || innerText[outerText.size()] == L'\\' ||
         innerText[outerText.size()] == L'/';
}

}  // namespace

Files::Files(DriveMap drives) : drives_(std::move(drives)) {}

fs::path Files::hostPath(std::string_view windowsPath) const { return drives_.toHost(windowsPath); }

// fs::path::string() would give the ANSI code page here.
std::string Files::hostPathText(std::string_view windowsPath) const {
  return win32::narrow(hostPath(windowsPath).wstring());
}

bool Files::fileExists(std::string_view path) const {
  try {
    const DWORD attributes = attributesOf(hostPath(path));
    return attributes != kNoAttributes && !isFolder(attributes);
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::directoryExists(std::string_view path) const {
  try {
    return isFolder(attributesOf(hostPath(path)));
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::forceDirectories(std::string_view path) const {
  try {
    if (path.empty() || !drives_.rootExists(path)) return false;
    const fs::path folder = hostPath(path);
    std::error_code error;
    fs::create_directories(folder, error);
    return isFolder(attributesOf(folder));
  } catch (const std::exception&) {
    return false;
  }
}

// Windows itself refuses a read-only file and a file a process holds open or runs.
bool Files::deleteFile(std::string_view path) const {
  try {
    const fs::path file = hostPath(path);
    const DWORD attributes = attributesOf(file);
    if (attributes == kNoAttributes || isFolder(attributes)) return false;
    return ::DeleteFileW(file.c_str()) != FALSE;
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::deleteTree(std::string_view path) const {
  try {
    if (drives_.isRoot(path)) return false;
    const fs::path folder = hostPath(path);
    const DWORD attributes = attributesOf(folder);
    if (!isFolder(attributes)) return false;
    if (!isLink(attributes)) removeContents(folder);
    ::SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryW(folder.c_str());
    return attributesOf(folder) == kNoAttributes;
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::copyFile(std::string_view source, std::string_view target, bool failIfExists) const {
  try {
    const fs::path from = hostPath(source);
    const fs::path to = hostPath(target);
    const bool targetIsNew = attributesOf(to) == kNoAttributes;
    if (failIfExists && !targetIsNew) return false;
    if (copyOneFile(from, to, false)) return true;
    // A copy broken off onto a new target leaves nothing behind.
    if (targetIsNew) ::DeleteFileW(to.c_str());
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

// An existing target without `replaceExisting`, a folder on either side of a replace and
// a read-only target are refused here; MoveFileExW itself refuses a held file (sharing
// violation), a folder holding one, and another drive (no copy is allowed).
bool Files::moveFile(std::string_view source, std::string_view target, bool replaceExisting) const {
  try {
    const fs::path from = hostPath(source);
    const fs::path to = hostPath(target);
    const DWORD sourceAttributes = attributesOf(from);
    if (sourceAttributes == kNoAttributes) return false;
    const DWORD targetAttributes = attributesOf(to);
    if (targetAttributes != kNoAttributes &&
        (!replaceExisting || isFolder(targetAttributes) || isFolder(sourceAttributes) ||
         (targetAttributes & FILE_ATTRIBUTE_READONLY) != 0)) {
      return false;  // Windows refuses a read-only target too; said here so that every system does
    }
    return ::MoveFileExW(from.c_str(), to.c_str(), replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0) != FALSE;
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::copyTree(std::string_view source, std::string_view target) const {
  try {
    const fs::path from = hostPath(source);
    const fs::path to = hostPath(target);
    if (!isFolder(attributesOf(from)) || !drives_.rootExists(target) || isWithin(to, from)) return false;
    std::error_code error;
    fs::create_directories(to, error);
    if (!isFolder(attributesOf(to))) return false;
    return copyContents(from, to);
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::isReadOnly(std::string_view path) const {
  try {
    const DWORD attributes = attributesOf(hostPath(path));
    return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::setReadOnly(std::string_view path, bool readOnly) const {
  try {
    const fs::path file = hostPath(path);
    const DWORD attributes = attributesOf(file);
    if (attributes == kNoAttributes) return false;
    const DWORD changed =
        readOnly ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    return ::SetFileAttributesW(file.c_str(), changed) != FALSE;
  } catch (const std::exception&) {
    return false;
  }
}

bool Files::ForceDeleteFile(std::string_view FileName) const {
  try {
    // The archive attribute alone, then the normal one: read-only, hidden and system go.
    // Whether that worked does not matter: the delete decides.
    const fs::path file = hostPath(FileName);
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    return ::DeleteFileW(file.c_str()) != FALSE;
  } catch (...) {
    return false;
  }
}

namespace {

// Walks the current user's WinINet URL cache and deletes every entry by its source URL.
// Each entry's record is fetched into a buffer of the size the system asks for.
void deleteUrlCacheEntries() {
  DWORD size = 0;
  ::FindFirstUrlCacheEntryW(nullptr, nullptr, &size);
  if (size == 0) return;  // an empty cache asks for no buffer
  std::vector<unsigned char> buffer(size);
  auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
  entry->dwStructSize = sizeof(INTERNET_CACHE_ENTRY_INFOW);
  HANDLE enumeration = ::FindFirstUrlCacheEntryW(nullptr, entry, &size);
  if (enumeration == nullptr) return;
  for (;;) {
    ::DeleteUrlCacheEntryW(entry->lpszSourceUrlName);
    size = 0;
    ::FindNextUrlCacheEntryW(enumeration, nullptr, &size);
    if (size == 0) break;
    buffer.assign(size, 0);
    entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
    entry->dwStructSize = sizeof(INTERNET_CACHE_ENTRY_INFOW);
    if (!::FindNextUrlCacheEntryW(enumeration, entry, &size)) break;
  }
  ::FindCloseUrlCache(enumeration);
}

}  // namespace

fs::path hostPathOfText(std::string_view utf8) { return fs::path(win32::wide(utf8)); }

void DeleteIECache(const ProcessMessages& processMessages) {
  runProcessingMessages(deleteUrlCacheEntries, processMessages);
}

}  // namespace sysutil
