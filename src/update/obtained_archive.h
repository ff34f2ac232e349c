// A package's archive as its install steps find it: where it lies and how it
// got there.
#pragma once

#include <filesystem>
#include <utility>

#include "net/part_file_body.h"

namespace update {

// Received by this run into the part file beside its stored name, which the
// steps give that name; or stored already by the background pre-download, in
// which case the stored copy is the archive to install.
struct ObtainedArchive {
  static ObtainedArchive received(net::PartFileBody& partFile) { return {&partFile, partFile.partPath()}; }
  static ObtainedArchive storedCopy(std::filesystem::path storedFile) { return {nullptr, std::move(storedFile)}; }

  bool preDownloaded() const { return partFile == nullptr; }

  // The part file holding the received archive; null for a stored copy.
  net::PartFileBody* partFile;
  // The host path of the archive as it lies now.
  std::filesystem::path file;
};

}  // namespace update
