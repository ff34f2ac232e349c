// A package archive received straight into a part file beside its final name
// ("Quelix.7z.part" for "Quelix.7z"), so that memory stays small whatever the
// archive's size. The archive appears under its own name only when the caller
// keeps it; a body that is not kept leaves nothing behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "net/body_sink.h"

namespace net {

class PartFileBody final : public BodySink {
 public:
  static constexpr const char* kPartSuffix = ".part";

  // Creates (or empties) the part file of `target`, a host path; throws
  // std::system_error when it cannot be created.
  explicit PartFileBody(std::filesystem::path target);
  // Removes the part file unless it was kept.
  ~PartFileBody() override;
  PartFileBody(const PartFileBody&) = delete;
  PartFileBody& operator=(const PartFileBody&) = delete;

  void append(const char* data, std::size_t size) override;

  // Bytes received so far.
  std::int64_t size() const { return size_; }
  const std::filesystem::path& partPath() const { return partPath_; }

  // Closes the part file and gives it its final name, replacing a file of that
  // name; throws std::system_error when either fails (the part file then stays
  // until the object goes).
  void keep();

 private:
  std::filesystem::path target_;
  std::filesystem::path partPath_;
  std::optional<FileBody> file_;
  std::int64_t size_ = 0;
  bool kept_ = false;
};

}  // namespace net
