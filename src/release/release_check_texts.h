// The operator's texts of the release check, written once.
#pragma once

namespace release::texts {

inline constexpr const char* kConnectingTo = "Conectando no Servidor: ";
inline constexpr const char* kPortalUnreachable = "Não foi possível conectar ao servidor ZOZ !";
inline constexpr const char* kNoReleaseBefore = "Não foi localizado no servidor externo liberação para o cliente ";
inline constexpr const char* kNoReleaseAfter = ", Verifique !";

}  // namespace release::texts
