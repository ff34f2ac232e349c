#include "update/finishing_phase.h"

#include <chrono>
#include <exception>
#include <stdexcept>

#include "db/query.h"
#include "journal/journal_export.h"
#include "journal/journal_row.h"
#include "release/system_settings.h"
#include "sysutil/text_helpers.h"
#include "update/cancel_stop.h"
#include "update/closed_suite_record.h"
#include "update/finishing_texts.h"
#include "update/run_texts.h"
#include "update/suite_reopening.h"
#include "window/installation_paths.h"
#include "window/message_boxes.h"
#include "window/operator_stop_texts.h"

namespace update {
namespace {

using finishing_texts::kCheckTheList;
using finishing_texts::kReadingVersion;
using finishing_texts::kSettingsUnreadable;
using texts::kFinished;
using texts::kFinishedWithErrors;
using texts::kFinishedWithSuccess;
using window::operator_stop_texts::kStoppedByOperator;

constexpr std::chrono::milliseconds kPauseBeforeEnd{2000};

}  // namespace

void FinishingPhase::run() {
  showInstalledVersion();
  startServices();
  restoreControls();

  state_.TbAndamento.discardOpenRow();
  state_.TbAndamento.open(journal::tipo::processo, kFinished, "");

  reopenPrograms();
  clearTerminalFlags();
  deleteReleaseMarker();
  recordResult();
}

void FinishingPhase::showInstalledVersion() {
  // A version that cannot be read back must not keep the services down and the
  // programs closed: the rest of the phase goes on.
  try {
    release::BuscaConfiguracoesQuelix(state_);
    if (!state_.LConfiguracoes) throw std::runtime_error(kSettingsUnreadable);
    const long long version = sysutil::toInteger(state_.LConfiguracoes->ultima_atualizacao);
    state_.controls.LbVersaoAtual.caption = sysutil::sixDigits(version);
    state_.fields.vVersaoAtual = static_cast<int>(version);
  } catch (const std::exception& error) {
    state_.TbAndamento.discardOpenRow();
    state_.TbAndamento.addInstant(journal::tipo::atencao, kReadingVersion,
                                  std::string(finishing_texts::kErrorPrefix) + error.what(), journal::situacao::Falha);
  }
}

void FinishingPhase::startServices() { startSuiteServices(state_); }

void FinishingPhase::restoreControls() {
  auto& c = state_.controls;
  c.BarraAtual.position = c.BarraAtual.maximum;
  c.LbGeral.caption = kFinished;
  c.PnGridAndamento.enabled = true;
  const bool stoppedByOperator = stopRequested(state_);
  c.BtnAtualizar.enabled = stoppedByOperator;
  c.BtnParar.visible = !stoppedByOperator;
  c.BtnCancelar.enabled = false;
  c.BtnFechar.enabled = true;
  c.BtnSalvar.enabled = true;
  state_.AtualizaTempoCorrido();
}

void FinishingPhase::reopenPrograms() {
  for (const std::string& NomePrograma : state_.cdsProgramasReAbrir.names())
    reopenSuiteProgram(state_.files, NomePrograma, [this] { state_.processMessages(); });
  // What this run closed is open again: nothing is left for a later start to reopen.
  dropClosedRecord(state_.files);
}

void FinishingPhase::clearTerminalFlags() {
  const std::string& NomeTerminal = state_.fields.NomeTerminal;
  if (sysutil::trimmed(NomeTerminal).empty()) return;
  try {
    db::Query QRapidaQuelix(state_.ConexaoLocal);
    QRapidaQuelix.setSql("UPDATE terminais SET BaixarVersaoNova = 'False' WHERE numero_terminal = ?");
    QRapidaQuelix.execute({NomeTerminal});
    QRapidaQuelix.setSql("UPDATE terminais SET Mensagem = NULL WHERE numero_terminal = ?");
    QRapidaQuelix.execute({NomeTerminal});
  } catch (const std::exception&) {
    // flags that cannot be written change nothing of the result
  }
}

void FinishingPhase::deleteReleaseMarker() {
  // Best effort: the marker only informs the suite's other programs.
  if (state_.files.fileExists(window::paths::kReleaseMarker)) {
    static_cast<void>(state_.files.deleteFile(window::paths::kReleaseMarker));
  }
}

void FinishingPhase::recordResult() {
  if (stopRequested(state_) && state_.mErros.isEmptyTrimmed()) state_.mErros.addEntry(kStoppedByOperator);

  if (state_.mErros.isEmptyTrimmed()) {
    state_.runOutcome = window::RunOutcome::Success;
    state_.TbAndamento.setLocalSalvamento(kFinishedWithSuccess);
    state_.TbAndamento.close(journal::situacao::Sucesso);
    state_.wait(kPauseBeforeEnd);
    state_.requestTerminate();
    return;
  }

  state_.runOutcome = window::RunOutcome::WithErrors;
  state_.TbAndamento.setLocalSalvamento(kFinishedWithErrors);
  state_.TbAndamento.close(journal::situacao::Falha);
  state_.controls.BtnFechar.visible = true;
  try {
    journal::writeRunLog(state_.files.hostPath(window::paths::kLogsFolder), state_.mErros, state_.clock);
  } catch (const std::exception& error) {
    // The list stays in the window; the operator is told why the log is missing.
    state_.show(window::errorBox(error.what()));
    return;
  }
  state_.show(window::noticeBox(kCheckTheList));
  state_.controls.PageControl1 = window::Page::TsLogs;
  state_.processMessages();
}

}  // namespace update
