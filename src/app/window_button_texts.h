// The operator's texts of the window's own buttons, exactly as the suite shows them.
#pragma once

namespace app::button_texts {

inline constexpr const char* kCloseTitle = "Confirma Fechamento";
inline constexpr const char* kCloseQuestion = "Deseja realmente encerrar o atualizador do sistema ?";

// "O arquivo " + the chosen file + " já existe. Deseja substituí-lo?"
inline constexpr const char* kReplaceQuestion = "O arquivo ";
inline constexpr const char* kReplaceQuestionEnd = " já existe. Deseja substituí-lo?";
// Ours: the journal export never goes over the updater's own files.
inline constexpr const char* kOwnFileChosen = "O arquivo ";
inline constexpr const char* kOwnFileChosenPlace =
    " não pode ser usado para salvar o Log da Atualização: ele é (ou fica em) ";
inline constexpr const char* kOwnFileChosenEnd = ", do próprio Atualizador. Escolha outro nome ou outra pasta.";

}  // namespace app::button_texts
