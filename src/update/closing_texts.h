// The operator's texts of the closing phase, exactly as the suite shows them.
#pragma once

namespace update::closing_texts {

inline constexpr const char* kBackOfficeOpenQuestion =
    "O Sistema Principal (Retaguarda) está aberto e deve ser fechado pelo usuário para continuar a atualização, "
    "deseja fechar agora ?";
inline constexpr const char* kClosingStatus = "Fechando aplicações e serviços abertos";
inline constexpr const char* kClosingLocation = "Processamento ...";

}  // namespace update::closing_texts
