#include "update/package_transfer.h"

#include <algorithm>
#include <chrono>

#include "net/http_error.h"
#include "sysutil/files.h"

namespace update {
namespace {

constexpr int kLongerLimitFromPass = 4;
constexpr int kLongerLimitSeconds = 60;
// The watchdog cuts a stalled pass one tick after its limit; the client's own
// silence limit must leave it that tick and one more.
constexpr int kWatchdogMarginSeconds = 2;

}  // namespace

bool PackageTransfer::fetch(const std::string& url) {
  auto& f = state_.fields;
  sysutil::DeleteIECache();
  newBody();
  bool MesmoTamanho = false;
  while (!MesmoTamanho && f.ContadorGet <= kLastPass) {
    if (f.ContadorGet >= 2) {
      newBody();
      if (f.ContadorGet >= kLongerLimitFromPass) f.LimiteTempoDownload = kLongerLimitSeconds;
    }
    f.InicioDownload = 0;
    state_.timers.TimerDownload.enabled = true;
    try {
      MesmoTamanho = completePass(url);
    } catch (const net::HttpError& error) {
      if (f.vCancelar == 1) throw;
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
    }
    if (f.vCancelar == 1) break;
    if (!MesmoTamanho) ++f.ContadorGet;
  }
  state_.timers.TimerDownload.enabled = false;
  f.InicioDownload = 0;
  return MesmoTamanho;
}

bool PackageTransfer::completePass(const std::string& url) {
  const int silence =
      std::max(state_.settings.transferSilenceSeconds, state_.fields.LimiteTempoDownload + kWatchdogMarginSeconds);
  state_.IdHTTP1.setSilenceLimit(std::chrono::seconds(silence));
  state_.IdHTTP1.head(url);
  state_.IdHTTP1.get(url, *RespHTTP);
  return static_cast<std::int64_t>(RespHTTP->size()) == state_.IdHTTP1.responseContentLength();
}

void PackageTransfer::newBody() {
  release();
  RespHTTP = std::make_unique<net::MemoryBody>();
}

std::string_view PackageTransfer::bytes() const { return RespHTTP ? RespHTTP->bytes() : std::string_view(); }

void PackageTransfer::release() {
  if (RespHTTP) RespHTTP->release();
  RespHTTP.reset();
}

}  // namespace update
