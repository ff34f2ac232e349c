// The operator's texts about catalogue records refused for safety, written once.
#pragma once

namespace release::texts {

inline constexpr const char* kRefusedPackage = "Pacote recusado por segurança: ";
inline constexpr const char* kBadArchiveName = "o nome do pacote (Arquivo) não é um nome de arquivo simples";
inline constexpr const char* kBadKind = "o tipo (ExePasta) não é \"Exe\" nem \"Pasta\"";
inline constexpr const char* kOutsideInstallation =
    "o destino (CaminhoLocal) não fica dentro de C:\\VOZUzavevoz\\Quelix\\ ou de C:\\xampp\\htdocs\\";
// Followed by the protected file or folder.
inline constexpr const char* kProtectedTarget = "o destino (CaminhoLocal) é, contém ou fica dentro de ";
inline constexpr const char* kTrailingDotOrBlank =
    "o destino (CaminhoLocal) tem um nome terminado em ponto ou espaço, que o Windows lê sem eles";
inline constexpr const char* kNetworkOrDevicePath =
    "o destino (CaminhoLocal) é um caminho de rede ou de dispositivo (começa com \\\\ ou \\??\\)";
inline constexpr const char* kAlternateDataStream =
    "o destino (CaminhoLocal) tem \":\" num nome, que o Windows lê como fluxo alternativo de dados";
inline constexpr const char* kReservedDeviceName =
    "o destino (CaminhoLocal) tem um nome reservado do Windows (CON, PRN, AUX, NUL, COM1 a COM9, LPT1 a LPT9), "
    "que o Windows lê como dispositivo";
inline constexpr const char* kNotHttp = "o endereço de download (CaminhoRemoto) não é http nem https";
inline constexpr const char* kBadSha256 = "o SHA-256 do pacote (Sha256) não tem 64 dígitos hexadecimais";

}  // namespace release::texts
