// The transfer of one package archive from the release server into memory
// (`RespHTTP`), in passes watched by the stall watchdog: a pass the watchdog or
// the restart key cuts, or one the client's silence limit ends, is followed by
// the next pass of the same attempt.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "net/body_sink.h"
#include "release/transfer_watch.h"
#include "window/window_state.h"

namespace update {

class PackageTransfer {
 public:
  static constexpr int kLastPass = 5;

  PackageTransfer(window::WindowState& state, release::TransferWatch& watch) : state_(state), watch_(watch) {}

  // HEAD then GET of `url`, pass after pass while the body falls short of the
  // announced length and passes are left (`ContadorGet` 1 to 5). Returns
  // `MesmoTamanho`. Throws the client's error of a pass that ends the attempt:
  // the server closing the connection, an error status, a network error, the
  // operator's stop.
  bool fetch(const std::string& url);

  // The body of the last pass.
  std::string_view bytes() const;
  // Drops the body: a package's archive lives only until the package ends.
  void release();

 private:
  bool completePass(const std::string& url);
  void newBody();

  window::WindowState& state_;
  release::TransferWatch& watch_;
  std::unique_ptr<net::MemoryBody> RespHTTP;
};

}  // namespace update
