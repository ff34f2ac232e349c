// The unattended mode's own texts, and the journal words it reads the end of a
// run from (written by the finishing phase).
#pragma once

#include "update/run_texts.h"

namespace console::texts {

// The finishing phase's last row: action, and save location by result.
inline constexpr const char* kFinishedRow = update::texts::kFinished;
using update::texts::kFinishedWithErrors;
using update::texts::kFinishedWithSuccess;

// The run's identity line and result line: "<empresa> - Terminal: ... - Cliente: ... - Versão atual (BD): ...".
inline constexpr const char* kTerminalLabel = " - Terminal: ";
inline constexpr const char* kClientLabel = " - Cliente: ";
inline constexpr const char* kVersionLabel = " - Versão atual (BD): ";

// A switch not understood: the problem, then the program's name and kSeeHelp.
inline constexpr const char* kUnknownOption = "opção desconhecida: ";
inline constexpr const char* kSeeHelp = " /? mostra as opções.\n";

inline constexpr const char* kAnswerYes = "Sim";
inline constexpr const char* kAnswerNo = "Não";
inline constexpr const char* kAnswerLabel = "Resposta automática: ";
inline constexpr const char* kBalloonLabel = "Aviso: ";

inline constexpr const char* kStoppedBeforeEnd = "Atualização interrompida antes da finalização: ";
inline constexpr const char* kNoReason = "motivo não informado";
inline constexpr const char* kEndedAtOnce =
    "encerrado pelo operador antes do fechamento dos programas e serviços, nada foi fechado";
inline constexpr const char* kAnotherCopyRunning = "o atualizador já está aberto nesta máquina";
inline constexpr const char* kErrorListHeading = "Erros e Avisos:";
inline constexpr const char* kRunLogLabel = "Lista de erros gravada em: ";
inline constexpr const char* kBackgroundIgnored =
    "/SegundoPlano ignorado: no modo /Automatico a atualização é feita agora, sem o pré-download em segundo plano.";
inline constexpr const char* kExportLabel = "Andamento da atualização salvo em: ";

}  // namespace console::texts
