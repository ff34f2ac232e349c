// The transfer of one package archive from the release server, in passes
// watched by the stall watchdog: a pass the watchdog or the restart key cuts,
// or one the client's silence limit ends, is followed by the next pass of the
// same attempt. Each pass writes the body as it arrives into the part file of
// the stored archive in the download folder (`RespHTTP`), so memory stays small
// whatever the archive's size; the part file of a pass that failed is removed.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "net/http_client.h"
#include "net/part_file_body.h"
#include "release/transfer_bound.h"
#include "release/transfer_watch.h"
#include "sysutil/files.h"
#include "window/installation_settings.h"
#include "window/transfer_passes.h"

namespace update {

class PackageTransfer {
 public:
  static constexpr int kLastPass = 5;

  PackageTransfer(net::HttpClient& http, const sysutil::Files& files, const window::InstallationSettings& settings,
                  const window::TransferPasses& passes, release::TransferWatch& watch)
      : IdHTTP1(http), files_(files), settings_(settings), passes_(passes), watch_(watch) {}

  // HEAD then GET of `url` into the part file of `storedArchive` (a Windows
  // path in the download folder), pass after pass while the body falls short
  // of the announced length and passes are left (`ContadorGet` 1 to 5).
  // Returns `MesmoTamanho`: only then is a part file left, holding exactly the
  // announced length. Throws the error of a pass that ends the attempt: the
  // server closing the connection, an error status, a network error, the
  // operator's stop, a part file that cannot be created or written, a body
  // that passed the pass's bound (HttpErrorKind::BodyTooLarge; see bound()).
  // With `signedSize` (the maker's manifest lists the archive), no body is
  // read past it: a longer one passes the bound.
  [[nodiscard]] bool fetch(const std::string& url, const std::string& storedArchive,
                           std::optional<std::int64_t> signedSize = std::nullopt);

  // The part file holding the archive the last fetch received whole; throws
  // std::logic_error when nothing was received.
  net::PartFileBody& receivedArchive();
  // Gives the received archive its stored name (replacing a file of that
  // name); throws std::system_error when it cannot.
  void keepArchive() { receivedArchive().keep(); }
  // Drops what was received: a package's body lives only until the package ends.
  void release();
  // The bound of the last pass.
  const release::TransferBound& bound() const { return bound_; }

 private:
  [[nodiscard]] bool completePass(const std::string& url);
  void newBody();

  net::HttpClient& IdHTTP1;
  const sysutil::Files& files_;
  const window::InstallationSettings& settings_;
  window::TransferPasses passes_;
  release::TransferWatch& watch_;
  std::string storedArchive_;
  std::optional<std::int64_t> signedSize_;
  std::unique_ptr<net::PartFileBody> RespHTTP;
  release::TransferBound bound_;
};

}  // namespace update
