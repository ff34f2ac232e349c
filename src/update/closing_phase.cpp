#include "update/closing_phase.h"

#include <array>
#include <exception>

#include "journal/journal_row.h"
#include "sysutil/processes.h"
#include "sysutil/services.h"
#include "update/closing_texts.h"
#include "update/kill_task.h"
#include "update/suite_services.h"
#include "window/message_boxes.h"

namespace update {
namespace {

using closing_texts::kBackOfficeOpenQuestion;
using closing_texts::kClosingLocation;
using closing_texts::kClosingStatus;

// In the order they are ended; the end of the run reopens them in the same order.
constexpr std::array<const char*, 12> kSuitePrograms = {
    "Quelix.exe",
    "Dravon.exe",
    "ZEREzevezoRovidu.exe",
    "REVEvorive.exe",
    "VOViZida.exe",
    "ImpressorComandas.exe",
    "BandejaAviso.exe",
    "VodivoRIvur.exe",
    "VIVOve.exe",
    "ZEVIdi.exe",
    "DOZEdivuvuzedAvizi.exe",
    "DEREzorodivaZezev.exe",
};

}  // namespace

release::StepResult ClosingPhase::run() {
  state_.closingPhaseStarted = true;
  if (!operatorLetsBackOfficeClose()) {
    auto& c = state_.controls;
    c.BtnAtualizar.enabled = true;
    c.BtnFechar.enabled = true;
    c.BtnSalvar.enabled = true;
    state_.AtualizaTempoCorrido();
    c.PnGridAndamento.enabled = true;
    return release::StepResult::Stop;
  }
  closeProgramsAndServices();
  return release::StepResult::GoOn;
}

bool ClosingPhase::operatorLetsBackOfficeClose() {
  const bool backOfficeOpen = sysutil::VerificaAppAberto("Quelix.exe") || sysutil::VerificaAppAberto("Dravon.exe");
  if (!backOfficeOpen) return true;
  return state_.show(window::questionBox(kBackOfficeOpenQuestion)) != window::Answer::No;
}

void ClosingPhase::closeProgramsAndServices() {
  auto& c = state_.controls;
  c.GbTempo.visible = true;
  c.GbSelecao.visible = false;
  c.BtnParar.visible = true;

  state_.setStatus(kClosingStatus);
  c.PnGridAndamento.enabled = false;
  state_.TbAndamento.open(journal::tipo::fechando, c.LbGeral.caption, kClosingLocation);

  std::string_view result = journal::situacao::Sucesso;
  try {
    for (const char* program : kSuitePrograms) KillTask(state_.cdsProgramasReAbrir, program);
    // The service waits repaint the window but act on nothing; the hourglass says it is busy.
    const window::ServiceWaits waits(state_);
    // A service that is missing or already stopped is no error.
    for (const char* service : kSuiteServices) {
      static_cast<void>(sysutil::PararServico(kLocalMachine, service, waits.settings()));
    }
  } catch (const std::exception&) {
    // What was left of the list stays as it is; the run goes on regardless.
    result = journal::situacao::Falha;
  }
  state_.TbAndamento.close(result);
}

}  // namespace update
