// The operator's texts of the finishing phase; the last row's own texts are
// in run_texts.h, where the unattended mode reads them too.
#pragma once

#include "update/row_texts.h"

namespace update::finishing_texts {

inline constexpr const char* kCheckTheList = "Atualização FINALIZADA com erros, por favor verifique na lista !";
// Ours: the journal row of a version that could not be read back.
inline constexpr const char* kReadingVersion = "Leitura da versão atual do banco de dados";
inline constexpr const char* kSettingsUnreadable = "as configurações do sistema não puderam ser lidas";
inline constexpr const char* kErrorPrefix = row_texts::kErrorLocation;

}  // namespace update::finishing_texts
