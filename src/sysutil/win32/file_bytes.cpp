/*
 * Reads a whole file into a string and writes a string out as a whole file, byte for byte, with no
 * line-end translation. Each failing step that matters throws std::system_error with the Windows
 * error code and the file name.
 */
#include "sysutil/file_bytes.h"

#include <algorithm>
#include <system_error>

#include "sysutil/win32/win32_support.h"

namespace sysutil {

namespace {

// The code comes in as an argument, so it is fetched before building the message can overwrite the
// thread's last error.
[[noreturn]] void throwFileError(DWORD error, const char* action, const std::filesystem::path& file) {
  throw std::system_error(static_cast<int>(error), std::system_category(),
                          std::string(action) + " " + win32::narrow(file.wstring()));
}

}  // namespace

std::string readFileBytes(const std::filesystem::path& file, SpareRoom spareRoom) {
  win32::Handle handle(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) throwFileError(::GetLastError(), "cannot open", file);
  std::string bytes;
  LARGE_INTEGER size{};
  // The size serves just to reserve memory, with the caller's spare room on top; if it is unknown
  // or wrong, the loop still reads to the real end.
  if (::GetFileSizeEx(handle.get(), &size) && size.QuadPart > 0) {
    const auto length = static_cast<std::size_t>(size.QuadPart);
    bytes.reserve(length + (spareRoom ? spareRoom(length) : 0));
  }
  char buffer[65536];
  for (;;) {
    DWORD count = 0;
    if (!::ReadFile(handle.get(), buffer, sizeof buffer, &count, nullptr)) {
      throwFileError(::GetLastError(), "cannot read", file);
    }
    if (count == 0) break;
    bytes.append(buffer, count);
  }
  return bytes;
}

void writeFileBytes(const std::filesystem::path& file, std::string_view bytes) {
  win32::Handle handle(
      ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) throwFileError(::GetLastError(), "cannot write", file);
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD count = 0;
    // WriteFile counts in 32 bits, so large data goes in pieces of at most 1 GiB: 2.5 GiB takes at
    // least three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    if (!::WriteFile(handle.get(), bytes.data() + done, chunk, &count, nullptr)) {
      throwFileError(::GetLastError(), "cannot write", file);
    }
    done += count;
  }
  // Closed by hand so that an error first reported at closing also throws.
  if (!::CloseHandle(handle.release())) throwFileError(::GetLastError(), "cannot write", file);
}

}  // namespace sysutil
