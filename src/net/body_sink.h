// Where a GET request puts the response body: a memory buffer (small answers)
// or a file on disk (DownloadFile; the package transfers use the part file of
// part_file_body.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "net/large_buffer.h"

namespace net {

class BodySink {
 public:
  virtual ~BodySink() = default;

  // Told once per transfer, before the first block, with the announced
  // length (0 when the server announced none).
  virtual void expect(std::int64_t announcedLength) { (void)announcedLength; }
  // Stores the next block; throws when it cannot.
  virtual void append(const char* data, std::size_t size) = 0;
};

class MemoryBody final : public BodySink {
 public:
  void expect(std::int64_t announcedLength) override;
  void append(const char* data, std::size_t size) override;

  std::string_view bytes() const { return buffer_.view(); }
  std::size_t size() const { return buffer_.size(); }
  // Frees the buffer (a package's buffer is dropped as soon as the package ends).
  void release() { buffer_.release(); }

 private:
  LargeBuffer buffer_;
};

// A file created empty (or emptied) when the object is made, as the download
// starts; what was received stays in it whatever the outcome. While the object
// lives its file counts as unfinished (see removeUnfinishedFiles).
class FileBody final : public BodySink {
 public:
  // Host path; throws std::system_error when the file cannot be created.
  explicit FileBody(const std::filesystem::path& hostPath);
  ~FileBody() override;
  FileBody(const FileBody&) = delete;
  FileBody& operator=(const FileBody&) = delete;

  void append(const char* data, std::size_t size) override;
  // Throws std::system_error when the last data cannot be flushed.
  void close();

 private:
  friend void removeUnfinishedFiles() noexcept;
  void abandon() noexcept;

  std::filesystem::path path_;
  int fd_ = -1;
};

// Removes every file a FileBody still exists for. For a program that ends at
// once, in the middle of a transfer, without running any destructor: no part
// of a file stays behind for a later run to stumble on.
void removeUnfinishedFiles() noexcept;

}  // namespace net
