// The operator's texts about catalogue records refused for safety, written once.
#pragma once

namespace release::texts {

inline constexpr const char* kRefusedPackage = "Pacote recusado por segurança: ";
inline constexpr const char* kBadArchiveName = "o nome do pacote (Arquivo) não é um nome de arquivo simples";
inline constexpr const char* kOutsideInstallation =
    "o destino (CaminhoLocal) não fica dentro de C:\\VOZUzavevoz\\Quelix\\ ou de C:\\xampp\\htdocs\\";
inline constexpr const char* kNotHttp = "o endereço de download (CaminhoRemoto) não é http nem https";

}  // namespace release::texts
