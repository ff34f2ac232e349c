// The operator's texts of the window's own buttons, exactly as the suite shows them.
#pragma once

namespace app::button_texts {

inline constexpr const char* kCloseTitle = "Confirma Fechamento";
inline constexpr const char* kCloseQuestion = "Deseja realmente encerrar o atualizador do sistema ?";

}  // namespace app::button_texts
