// The operator's texts of the transfers, word for word as operators and support
// know them from the suite.
#pragma once

#include "window/operator_stop_texts.h"

namespace release::texts {

inline constexpr const char* kRestarting = "Reiniciando";
inline constexpr const char* kRestartingPrefix = "(Reiniciando) ";
inline constexpr const char* kStopTitle = window::operator_stop_texts::kStopUpdate;
inline constexpr const char* kStopQuestion = "Deseja realmente encerrar a atualização do sistema ?";
inline constexpr const char* kDownloadFailed = "Não foi possivel fazer o download do arquivo, Verifique. ";
inline constexpr const char* kErrorLabel = "Erro: ";

// Ours: a body that passed the bound of its transfer (transfer_bound.h), after
// "Erro: " in the download box and after the package's entry in the error list.
inline constexpr const char* kOverDownloadLimit = "Download interrompido: o arquivo excede o limite de ";
inline constexpr const char* kOverDownloadLimitEnd = " MB das configurações do atualizador (LimiteDownloadMegabytes)";
inline constexpr const char* kOverFreeSpace = "Download interrompido: o arquivo excede o espaço livre em disco (";
inline constexpr const char* kOverFreeSpaceEnd = " MB disponíveis)";
inline constexpr const char* kOverSignedSize =
    "Download interrompido: o arquivo excede o tamanho dado pelo manifesto assinado da liberação (";
inline constexpr const char* kOverSignedSizeEnd = " bytes)";

}  // namespace release::texts
