// The texts about a release manifest that cannot be read, written once.
#pragma once

namespace release::manifest_texts {

// Followed by the line's number, ": " and one of the reasons below.
inline constexpr const char* kBadManifestLine = "Manifesto da liberação inválido, linha ";
inline constexpr const char* kBadHeader = "a primeira linha não é \"RADOvidadevoze manifesto 1\"";
inline constexpr const char* kUnknownLine = "linha não reconhecida";
inline constexpr const char* kBadReleaseNumber = "o número da liberação não é um inteiro positivo";
inline constexpr const char* kRepeatedRelease = "a liberação já foi dada numa linha anterior";
inline constexpr const char* kBadFileLine = "esperava-se \"arquivo <tamanho> <sha256> <nome>\"";
inline constexpr const char* kBadSize = "o tamanho do arquivo não é um número de bytes";
inline constexpr const char* kBadSha256 = "o SHA-256 não tem 64 dígitos hexadecimais";
inline constexpr const char* kBadFileName =
    "o nome do arquivo não é um caminho relativo simples (sem \"/\" no início, partes vazias, \".\" ou \"..\", "
    "\"\\\", \"?\", \"#\" ou caracteres de controle)";
inline constexpr const char* kRepeatedFileName = "o arquivo já foi listado numa linha anterior";
inline constexpr const char* kBadSqlLine = "esperava-se \"sql <código do cliente> <sha256>\"";
inline constexpr const char* kBadClientCode = "o código do cliente não é um número";
inline constexpr const char* kNotUtf8 = "o texto não é UTF-8";
// What a file found against its entry in the manifest.
inline constexpr const char* kWrongSize = "O arquivo não tem o tamanho que o manifesto da liberação dá (";
inline constexpr const char* kWrongSizeMiddle = " bytes em vez de ";
inline constexpr const char* kWrongSizeEnd = ")";
inline constexpr const char* kWrongSha256 = "O SHA-256 do arquivo não é o que o manifesto da liberação dá";
inline constexpr const char* kUnreadableFile = "Não foi possível ler o arquivo: ";
inline constexpr const char* kMissingRelease = "Manifesto da liberação inválido: falta a linha \"liberacao <número>\"";

}  // namespace release::manifest_texts
