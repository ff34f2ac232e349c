// The operator's texts of the transfers, word for word as operators and support
// know them from the suite.
#pragma once

namespace release::texts {

inline constexpr const char* kRestarting = "Reiniciando";
inline constexpr const char* kRestartingPrefix = "(Reiniciando) ";
inline constexpr const char* kStopTitle = "Parar Atualização";
inline constexpr const char* kStopQuestion = "Deseja realmente encerrar a atualização do sistema ?";
inline constexpr const char* kDownloadFailed = "Não foi possivel fazer o download do arquivo, Verifique. ";
inline constexpr const char* kErrorLabel = "Erro: ";

}  // namespace release::texts
