#include "update/package_transfer.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include "net/http_error.h"
#include "sysutil/files.h"
#include "update/package_install_texts.h"
#include "window/fields.h"

namespace update {
namespace {

constexpr int kLongerLimitFromPass = 4;
constexpr int kLongerLimitSeconds = 60;
// The watchdog cuts a stalled pass one tick after its limit; the client's own
// silence limit must leave it that tick and one more.
constexpr int kWatchdogMarginSeconds = 2;

}  // namespace

bool PackageTransfer::fetch(const std::string& url, const std::string& storedArchive,
                            std::optional<std::int64_t> signedSize) {
  auto& f = passes_;
  storedArchive_ = storedArchive;
  signedSize_ = signedSize;
  sysutil::DeleteIECache(IdHTTP1.whileWaiting());
  bool MesmoTamanho = false;
  while (!MesmoTamanho && f.ContadorGet <= kLastPass) {
    if (f.ContadorGet >= kLongerLimitFromPass) f.LimiteTempoDownload = kLongerLimitSeconds;
    f.InicioDownload = 0;
    passes_.TimerDownload.enabled = true;
    try {
      newBody();
      MesmoTamanho = completePass(url);
    } catch (const net::HttpError& error) {
      release();
      if (window::stopRequested(f.vCancelar)) throw;
      // Cut from this side without a stop request: the watchdog or the restart
      // key, which has already set `ContadorGet` to the pass that follows.
      if (error.kind() == net::HttpErrorKind::Disconnected) continue;
      // Nothing came for the client's silence limit: a pass the watchdog did
      // not cut (the fifth, or one past 80 %) ends the same way.
      if (error.kind() == net::HttpErrorKind::Timeout) {
        watch_.passEndedBySilence();
        continue;
      }
      throw;
    } catch (...) {
      release();
      throw;
    }
    if (!MesmoTamanho) release();
    if (window::stopRequested(f.vCancelar)) break;
    if (!MesmoTamanho) ++f.ContadorGet;
  }
  passes_.TimerDownload.enabled = false;
  f.InicioDownload = 0;
  return MesmoTamanho;
}

bool PackageTransfer::completePass(const std::string& url) {
  const int silence = std::max(settings_.transferSilenceSeconds, passes_.LimiteTempoDownload + kWatchdogMarginSeconds);
  IdHTTP1.setSilenceLimit(std::chrono::seconds(silence));
  IdHTTP1.head(url);
  bound_ = release::transferBound(settings_, RespHTTP->partPath().parent_path());
  if (signedSize_) bound_ = release::withSignedSize(bound_, *signedSize_);
  IdHTTP1.get(url, *RespHTTP, bound_.bytes);
  return RespHTTP->size() == IdHTTP1.responseContentLength();
}

void PackageTransfer::newBody() {
  release();
  try {
    RespHTTP = std::make_unique<net::PartFileBody>(files_.hostPath(storedArchive_));
  } catch (const std::system_error& error) {
    // Told with the installation's own path, not the host's.
    throw std::system_error(error.code(),
                            install_texts::kCannotCreatePart + storedArchive_ + net::PartFileBody::kPartSuffix);
  }
}

net::PartFileBody& PackageTransfer::receivedArchive() {
  if (!RespHTTP) throw std::logic_error("no archive was received");
  return *RespHTTP;
}

void PackageTransfer::release() { RespHTTP.reset(); }

}  // namespace update
