// The operator's texts of the closing phase, exactly as the suite shows them.
#pragma once

namespace update::closing_texts {

inline constexpr const char* kBackOfficeOpenQuestion =
    "O Sistema Principal (Retaguarda) está aberto e deve ser fechado pelo usuário para continuar a atualização, "
    "deseja fechar agora ?";
inline constexpr const char* kClosingStatus = "Fechando aplicações e serviços abertos";
inline constexpr const char* kClosingLocation = "Processamento ...";

// Ours: what the run closes could not be recorded for a start after it was cut off.
inline constexpr const char* kCannotRecordClosed = "Não foi possível gravar o que a atualização fecha: ";
// Ours: a start after a run that was cut off opens again what that run had closed.
inline constexpr const char* kReopenedAction = "Atualização interrompida: reabrindo o que ela fechou";
inline constexpr const char* kReopenedServices = "Serviços: ";
inline constexpr const char* kReopenedPrograms = "Programas: ";

}  // namespace update::closing_texts
