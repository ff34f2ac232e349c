// A growable byte buffer for whole package archives held in memory. Its pages
// come straight from the kernel, in huge pages where it can, and it grows by
// remapping rather than copying: filling and writing out hundreds of
// megabytes then costs little more than the copy itself.
#pragma once

#include <cstddef>
#include <string_view>

namespace net {

class LargeBuffer {
 public:
  LargeBuffer() = default;
  ~LargeBuffer();
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  // Throws std::bad_alloc when the memory cannot be had.
  void reserve(std::size_t capacity);
  void append(const char* data, std::size_t size);
  void release();

  std::string_view view() const { return {data_, size_}; }
  std::size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace net
