/*
 * Follows the running HTTP pass, shows its progress and cuts it on a stop request or when it is
 * too slow. Progress events, the timer tick and the waiting callback all reach the same checks,
 * because a silent pass raises no progress event. A cut disconnects the client, and a watchdog cut
 * also advances the pass counter and clears the elapsed count; starting the next pass is left to
 * the caller.
 */
#include "release/transfer_watch.h"

#include "release/transfer_texts.h"
#include "window/operator_stop.h"
#include "window/message_boxes.h"
#include "window/operator_stop_texts.h"
#include "window/window_state.h"

namespace release {

TransferWatchContext transferWatchContext(window::WindowState& state) {
  return {window::runWindow(state), state.IdHTTP1, state.timers.TimerDownload};
}

void TransferWatch::IdHTTP1WorkBegin(std::int64_t announced) {
  received_ = 0;
  answered_ = true;
  run_.fields.FBytesToTransfer = announced;
  run_.controls.BarraAtual.maximum = announced;
  run_.controls.BarraAtual.position = 0;
  step_.pump.processMessages();
}

void TransferWatch::IdHTTP1WorkEnd() {
  answered_ = false;
  run_.controls.BarraAtual.position = 0;
  run_.fields.FBytesToTransfer = 0;
  step_.pump.processMessages();
}

void TransferWatch::IdHTTP1Work(std::int64_t AWorkCount) {
  auto& f = run_.fields;
  received_ = AWorkCount;
  // Without an announced length there is neither a bar to move nor a share to judge; a stop
  // request is then honoured through whileTransferring.
  if (f.FBytesToTransfer == 0) return;

  if (window::stopRequested(f) && context_.IdHTTP1.connected()) {
    cutForStopRequest();
    return;
  }
  if (stalled(AWorkCount)) {
    cutPass();
    return;
  }

  auto& c = run_.controls;
  c.BarraAtual.position = AWorkCount;
  step_.AtualizaTempoCorrido();
  step_.pump.processMessages();
}

// The pass has run past its limit; the fifth pass is never cut.
bool TransferWatch::overdue() const {
  // A limit of 0 turns the watchdog off. InicioDownload counts timer ticks, so with a limit of 60
  // the pass is overdue from the 61st.
  const auto& f = run_.fields;
  return f.InicioDownload > 0 && f.LimiteTempoDownload > 0 && f.InicioDownload > f.LimiteTempoDownload &&
         f.ContadorGet < 5;
}

// Overdue and still short of 80 % of the announced length.
bool TransferWatch::stalled(std::int64_t received) const {
  const auto& f = run_.fields;
  // For 1000 announced bytes an overdue pass is cut at 799 and left to finish at 800. An unknown
  // length gives 0, which no received count is below.
  const std::int64_t eightyPercent = f.FBytesToTransfer > 0 ? f.FBytesToTransfer * 80 / 100 : 0;
  return overdue() && received < eightyPercent;
}

void TransferWatch::TimerDownloadTimer() {
  auto& f = run_.fields;
  ++f.InicioDownload;
  // This tick still makes its check below, but it is the last. The elapsed count stays above the
  // limit if the pass is not cut, so later progress events can still find it stalled.
  if (f.InicioDownload > f.LimiteTempoDownload) context_.TimerDownload.enabled = false;
  if (!context_.IdHTTP1.connected()) return;
  // A pass that receives nothing raises no progress event: the tick cuts it,
  // whether its headers never came or its body stopped coming. A response
  // that announced no length is never watched.
  const bool cut = answered_ ? f.FBytesToTransfer > 0 && stalled(received_) : overdue();
  if (cut) cutPass();
}

void TransferWatch::whileTransferring() {
  if (window::stopRequested(run_.fields) && context_.IdHTTP1.connected()) cutForStopRequest();
}

void TransferWatch::cutForStopRequest() {
  context_.IdHTTP1.disconnect();
  window::announceStoppedByOperator(run_, window::operator_stop_texts::kDownloadCancelledNotice);
}

void TransferWatch::cutPass() {
  context_.IdHTTP1.disconnect();
  endPass();
}

// No disconnect here, unlike cutPass: the client has already given the pass up.
void TransferWatch::passEndedBySilence() { endPass(); }

// Counters are settled before refreshAfterCut processes messages, so a handler run from there sees
// the pass as ended.
void TransferWatch::endPass() {
  auto& f = run_.fields;
  context_.TimerDownload.enabled = false;
  ++f.ContadorGet;
  f.InicioDownload = 0;
  refreshAfterCut();
}

void TransferWatch::restartKey(bool ctrl, bool shift, bool alt) {
  if (!ctrl || shift || alt || !context_.IdHTTP1.connected()) return;
  auto& f = run_.fields;
  context_.IdHTTP1.disconnect();
  context_.TimerDownload.enabled = false;
  // Set rather than incremented: even a pass the watchdog had stopped cutting at 5 becomes
  // cuttable again, with three more cuts before the count returns to 5.
  f.ContadorGet = 2;
  f.InicioDownload = 0;
  refreshAfterCut();
}

void TransferWatch::refreshAfterCut() {
  run_.controls.BarraAtual.position = 0;
  prefixRestarting();
  step_.AtualizaTempoCorrido();
  run_.view.bringToFront();
  step_.pump.processMessages();
}

void TransferWatch::prefixRestarting() {
  std::string& status = run_.controls.LbGeral.caption;
  // The search keeps the prefix single however many passes are cut.
  if (status.find(texts::kRestarting) == std::string::npos) status = texts::kRestartingPrefix + status;
}

void TransferWatch::BtnPararClick() {
  // Only an explicit No keeps the update running; any other answer stops it. The transfer is not
  // disconnected here: IdHTTP1Work or whileTransferring does that.
  if (run_.view.showMessage(window::questionBox(texts::kStopQuestion, texts::kStopTitle)) == window::Answer::No) return;
  run_.fields.vCancelar = 1;
  window::showStoppedByOperator(run_.controls);
  run_.controls.PnGridAndamento.enabled = true;
  run_.view.bringToFront();
  step_.pump.processMessages();
  step_.AtualizaTempoCorrido();
}

void TransferWatch::resetForNextPackage() {
  auto& f = run_.fields;
  context_.TimerDownload.enabled = false;
  f.InicioDownload = 0;
  f.ContadorGet = 0;
  f.FBytesToTransfer = 0;
  received_ = 0;
}

}  // namespace release
