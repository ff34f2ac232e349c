#include "update/finishing_phase.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>

#include "db/query.h"
#include "journal/journal_export.h"
#include "journal/journal_row.h"
#include "release/system_settings.h"
#include "sysutil/processes.h"
#include "sysutil/text_helpers.h"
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

  step_.TbAndamento.discardOpenRow();
  step_.TbAndamento.open(journal::tipo::processo, kFinished, "");

  reopenPrograms();
  clearTerminalFlags();
  deleteReleaseMarker();
  recordResult();
}

void FinishingPhase::showInstalledVersion() {
  // A version that cannot be read back must not keep the services down and the
  // programs closed: the rest of the phase goes on.
  try {
    release::BuscaConfiguracoesQuelix(context_.ConexaoLocal, context_.settings.fallbackPortal, context_.LConfiguracoes);
    if (!context_.LConfiguracoes) throw std::runtime_error(kSettingsUnreadable);
    const long long version = sysutil::toInteger(context_.LConfiguracoes->ultima_atualizacao);
    run_.controls.LbVersaoAtual.caption = sysutil::sixDigits(version);
    run_.fields.vVersaoAtual = static_cast<int>(version);
  } catch (const std::exception& error) {
    step_.TbAndamento.discardOpenRow();
    step_.TbAndamento.addInstant(journal::tipo::atencao, kReadingVersion,
                                 std::string(finishing_texts::kErrorPrefix) + error.what(), journal::situacao::Falha);
  }
}

void FinishingPhase::startServices() {
  startSuiteServices(window::ServiceWaits(run_.view, context_.settings, context_.input));
}

void FinishingPhase::restoreControls() {
  auto& c = run_.controls;
  c.BarraAtual.position = c.BarraAtual.maximum;
  c.LbGeral.caption = kFinished;
  c.PnGridAndamento.enabled = true;
  const bool stoppedByOperator = window::stopRequested(run_.fields);
  c.BtnAtualizar.enabled = stoppedByOperator;
  c.BtnParar.visible = !stoppedByOperator;
  c.BtnCancelar.enabled = false;
  c.BtnFechar.enabled = true;
  c.BtnSalvar.enabled = true;
  step_.AtualizaTempoCorrido();
}

void FinishingPhase::reopenPrograms() {
  const auto& closedByThisRun = context_.cdsProgramasReAbrir.names();
  for (const std::string& NomePrograma : closedByThisRun)
    reopenSuiteProgram(step_.files, NomePrograma, step_.pump.processMessages);
  // The record also holds what an earlier run of this window closed and left
  // closed when it stopped: those open again too, unless running already.
  for (const std::string& NomePrograma : readClosed(step_.files).programs) {
    if (std::find(closedByThisRun.begin(), closedByThisRun.end(), NomePrograma) != closedByThisRun.end()) continue;
    if (!sysutil::VerificaAppAberto(NomePrograma)) {
      reopenSuiteProgram(step_.files, NomePrograma, step_.pump.processMessages);
    }
  }
  // Everything recorded is open again: nothing is left for a later start to reopen.
  dropClosedRecord(step_.files);
}

void FinishingPhase::clearTerminalFlags() {
  const std::string& NomeTerminal = run_.fields.NomeTerminal;
  if (sysutil::trimmed(NomeTerminal).empty()) return;
  try {
    db::Query QRapidaQuelix(context_.ConexaoLocal);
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
  if (step_.files.fileExists(window::paths::kReleaseMarker)) {
    static_cast<void>(step_.files.deleteFile(window::paths::kReleaseMarker));
  }
}

void FinishingPhase::recordResult() {
  if (window::stopRequested(run_.fields) && step_.mErros.isEmptyTrimmed()) step_.mErros.addEntry(kStoppedByOperator);

  if (step_.mErros.isEmptyTrimmed()) {
    context_.runOutcome = window::RunOutcome::Success;
    step_.TbAndamento.setLocalSalvamento(kFinishedWithSuccess);
    step_.TbAndamento.close(journal::situacao::Sucesso);
    step_.wait(kPauseBeforeEnd);
    context_.requestTerminate();
    return;
  }

  context_.runOutcome = window::RunOutcome::WithErrors;
  step_.TbAndamento.setLocalSalvamento(kFinishedWithErrors);
  step_.TbAndamento.close(journal::situacao::Falha);
  run_.controls.BtnFechar.visible = true;
  try {
    journal::writeRunLog(step_.files.hostPath(window::paths::kLogsFolder), step_.mErros, step_.pump.clock);
  } catch (const std::exception& error) {
    // The list stays in the window; the operator is told why the log is missing.
    run_.view.showMessage(window::errorBox(error.what()));
    return;
  }
  run_.view.showMessage(window::noticeBox(kCheckTheList));
  run_.controls.PageControl1 = window::Page::TsLogs;
  step_.pump.processMessages();
}

}  // namespace update
