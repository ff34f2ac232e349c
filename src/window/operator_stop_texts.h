// The texts of a run or transfer the operator stopped, exactly as the suite shows them.
#pragma once

namespace window::operator_stop_texts {

// The stop button's caption and hint, and the title of the question it asks.
inline constexpr const char* kStopUpdate = "Parar Atualização";

inline constexpr const char* kCancelledByOperator = "Cancelado pelo Usuário";
inline constexpr const char* kRunCancelledNotice = "CANCELADO pelo Usuário !";
inline constexpr const char* kDownloadCancelledNotice = "DOWNLOAD CANCELADO pelo Usuário !";

// Ours: a run the operator stopped did not install everything, so it must not pass for a clean one.
inline constexpr const char* kStoppedByOperator =
    "Atualização interrompida pelo usuário antes de instalar todos os pacotes !";
// Ours: after that entry, each package the stop left as it was.
inline constexpr const char* kNotInstalledAfterStop = "Pacote não instalado por causa da interrupção: ";

}  // namespace window::operator_stop_texts
