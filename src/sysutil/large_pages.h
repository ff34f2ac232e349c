// Memory of many megabytes that is new to the process costs a page fault for
// every 4 KiB written; in pages of 2 MiB, where the system offers them, it
// costs a few hundred. A hint only: nothing changes where they are not offered.
#pragma once

#ifndef _WIN32
#include <sys/mman.h>
#endif

#include <cstddef>
#include <cstdint>

namespace sysutil {

inline void preferLargePages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes) {
#ifndef _WIN32
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  if (bytes < 4 * kLargePage) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace sysutil
