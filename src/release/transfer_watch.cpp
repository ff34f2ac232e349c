#include "release/transfer_watch.h"

#include "release/transfer_texts.h"
#include "window/operator_stop.h"
#include "window/operator_stop_texts.h"

namespace release {
void TransferWatch::IdHTTP1WorkBegin(std::int64_t announced) {
  received_ = 0;
  answered_ = true;
  state_.fields.FBytesToTransfer = announced;
  state_.controls.BarraAtual.maximum = announced;
  state_.controls.BarraAtual.position = 0;
  state_.processMessages();
}

void TransferWatch::IdHTTP1WorkEnd() {
  answered_ = false;
  state_.controls.BarraAtual.position = 0;
  state_.fields.FBytesToTransfer = 0;
  state_.processMessages();
}

void TransferWatch::IdHTTP1Work(std::int64_t AWorkCount) {
  auto& f = state_.fields;
  received_ = AWorkCount;
  if (f.FBytesToTransfer == 0) return;

  if (window::stopRequested(f) && state_.IdHTTP1.connected()) {
    cutForStopRequest();
    return;
  }
  if (stalled(AWorkCount)) {
    cutPass();
    return;
  }

  auto& c = state_.controls;
  c.BarraAtual.position = AWorkCount;
  state_.AtualizaTempoCorrido();
  state_.processMessages();
}

// The pass has run past its limit; the fifth pass is never cut.
bool TransferWatch::overdue() const {
  const auto& f = state_.fields;
  return f.InicioDownload > 0 && f.LimiteTempoDownload > 0 && f.InicioDownload > f.LimiteTempoDownload &&
         f.ContadorGet < 5;
}

// Overdue and still short of 80 % of the announced length.
bool TransferWatch::stalled(std::int64_t received) const {
  const auto& f = state_.fields;
  const std::int64_t eightyPercent = f.FBytesToTransfer > 0 ? f.FBytesToTransfer * 80 / 100 : 0;
  return overdue() && received < eightyPercent;
}

void TransferWatch::TimerDownloadTimer() {
  auto& f = state_.fields;
  ++f.InicioDownload;
  if (f.InicioDownload > f.LimiteTempoDownload) state_.timers.TimerDownload.enabled = false;
  if (!state_.IdHTTP1.connected()) return;
  // A pass that receives nothing raises no progress event: the tick cuts it,
  // whether its headers never came or its body stopped coming. A response
  // that announced no length is never watched.
  const bool cut = answered_ ? f.FBytesToTransfer > 0 && stalled(received_) : overdue();
  if (cut) cutPass();
}

void TransferWatch::whileTransferring() {
  if (window::stopRequested(state_.fields) && state_.IdHTTP1.connected()) cutForStopRequest();
}

void TransferWatch::cutForStopRequest() {
  state_.IdHTTP1.disconnect();
  window::announceStoppedByOperator(state_, window::operator_stop_texts::kDownloadCancelledNotice);
}

void TransferWatch::cutPass() {
  state_.IdHTTP1.disconnect();
  endPass();
}

void TransferWatch::passEndedBySilence() { endPass(); }

void TransferWatch::endPass() {
  auto& f = state_.fields;
  state_.timers.TimerDownload.enabled = false;
  ++f.ContadorGet;
  f.InicioDownload = 0;
  refreshAfterCut();
}

void TransferWatch::restartKey(bool ctrl, bool shift, bool alt) {
  if (!ctrl || shift || alt || !state_.IdHTTP1.connected()) return;
  auto& f = state_.fields;
  state_.IdHTTP1.disconnect();
  state_.timers.TimerDownload.enabled = false;
  f.ContadorGet = 2;
  f.InicioDownload = 0;
  refreshAfterCut();
}

void TransferWatch::refreshAfterCut() {
  state_.controls.BarraAtual.position = 0;
  prefixRestarting();
  state_.AtualizaTempoCorrido();
  state_.view.bringToFront();
  state_.processMessages();
}

void TransferWatch::prefixRestarting() {
  std::string& status = state_.controls.LbGeral.caption;
  if (status.find(texts::kRestarting) == std::string::npos) status = texts::kRestartingPrefix + status;
}

void TransferWatch::BtnPararClick() {
  if (state_.show(window::questionBox(texts::kStopQuestion, texts::kStopTitle)) == window::Answer::No) return;
  state_.fields.vCancelar = 1;
  window::showStoppedByOperator(state_.controls);
  state_.controls.PnGridAndamento.enabled = true;
  state_.view.bringToFront();
  state_.processMessages();
  state_.AtualizaTempoCorrido();
}

void TransferWatch::resetForNextPackage() {
  auto& f = state_.fields;
  state_.timers.TimerDownload.enabled = false;
  f.InicioDownload = 0;
  f.ContadorGet = 0;
  f.FBytesToTransfer = 0;
  received_ = 0;
}

}  // namespace release
