#include "net/part_file_body.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace net {

PartFileBody::PartFileBody(std::filesystem::path target)
    : target_(std::move(target)), partPath_(std::filesystem::path(target_) += kPartSuffix) {
  file_.emplace(partPath_);
}

PartFileBody::~PartFileBody() {
  file_.reset();
  if (kept_) return;
  std::error_code ignored;
  std::filesystem::remove(partPath_, ignored);
}

void PartFileBody::append(const char* data, std::size_t size) {
  if (!file_) throw std::system_error(EBADF, std::generic_category(), "File already closed: " + partPath_.string());
  file_->append(data, size);
  size_ += static_cast<std::int64_t>(size);
}

void PartFileBody::keep() {
  if (kept_) return;
  if (file_) {
    file_->close();
    file_.reset();
  }
  // One rename that replaces an older file of that name, on every platform.
  std::error_code error;
  std::filesystem::rename(partPath_, target_, error);
  if (error) throw std::system_error(error, "Cannot rename " + partPath_.string() + " to " + target_.string());
  kept_ = true;
}

}  // namespace net
