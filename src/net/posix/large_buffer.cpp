#include "net/large_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace net {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} * 1024 * 1024;

std::size_t roundedUp(std::size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

LargeBuffer::~LargeBuffer() { release(); }

void LargeBuffer::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  const std::size_t newCapacity = roundedUp(capacity);
  void* memory = data_ == nullptr
                     ? ::mmap(nullptr, newCapacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                     : ::mremap(data_, capacity_, newCapacity, MREMAP_MAYMOVE);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  // Only a hint: without transparent huge pages the buffer just uses small ones.
  ::madvise(memory, newCapacity, MADV_HUGEPAGE);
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
  if (data_ != nullptr) ::munmap(data_, capacity_);
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

}  // namespace net
