#include "net/large_buffer.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace net {
namespace {

// Windows hands out address space in 64 KiB steps; growing by whole steps keeps the
// number of moves small. There is no remapping: a move copies what is held.
constexpr std::size_t kGranularity = std::size_t{64} * 1024;

std::size_t roundedUp(std::size_t size) { return (size + kGranularity - 1) / kGranularity * kGranularity; }

}  // namespace

LargeBuffer::~LargeBuffer() { release(); }

void LargeBuffer::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  const std::size_t newCapacity = roundedUp(capacity);
  void* memory = ::VirtualAlloc(nullptr, newCapacity, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (memory == nullptr) throw std::bad_alloc();
  if (data_ != nullptr) {
    std::memcpy(memory, data_, size_);
    ::VirtualFree(data_, 0, MEM_RELEASE);
  }
  data_ = static_cast<char*>(memory);
  capacity_ = newCapacity;
}

void LargeBuffer::append(const char* data, std::size_t size) {
  if (size == 0) return;
  if (size_ + size > capacity_) reserve(std::max(size_ + size, capacity_ * 2));
  std::memcpy(data_ + size_, data, size);
  size_ += size;
}

void LargeBuffer::release() {
  if (data_ != nullptr) ::VirtualFree(data_, 0, MEM_RELEASE);
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

}  // namespace net
