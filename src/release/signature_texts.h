// The texts about the maker's signatures: the trusted key file, the minisign
// signature files and what their verification found, written once.
#pragma once

namespace release::signature_texts {

// Followed by the line's number, ": " and one of the reasons below.
inline constexpr const char* kBadKeyFileLine = "Arquivo de chaves públicas inválido, linha ";
inline constexpr const char* kExpectedKeyComment = "esperava-se um comentário \"untrusted comment: \"";
inline constexpr const char* kMissingKeyLine = "falta a linha da chave depois do comentário";
inline constexpr const char* kBadKeyLine = "a chave não é base64 de 42 bytes";
inline constexpr const char* kNotEd25519Key = "a chave não é do algoritmo Ed25519 (\"Ed\")";
inline constexpr const char* kRepeatedKey = "a chave já aparece numa linha anterior";
inline constexpr const char* kNoKey = "Arquivo de chaves públicas sem nenhuma chave";

// Followed by the line's number, ": " and one of the reasons below.
inline constexpr const char* kBadSignatureLine = "Assinatura inválida, linha ";
inline constexpr const char* kExpectedUntrustedComment = "esperava-se \"untrusted comment: \"";
inline constexpr const char* kBadSignatureBytes = "a assinatura não é base64 de 74 bytes";
inline constexpr const char* kUnknownAlgorithm = "algoritmo de assinatura desconhecido (esperava-se \"ED\" ou \"Ed\")";
inline constexpr const char* kExpectedTrustedComment = "esperava-se \"trusted comment: \"";
inline constexpr const char* kBadGlobalSignature = "a assinatura global não é base64 de 64 bytes";
inline constexpr const char* kMissingLine = "o arquivo termina antes desta linha";
inline constexpr const char* kExtraText = "texto a mais depois da assinatura global";

// What the verification of a signed file or text found.
inline constexpr const char* kUnknownKey = "Assinatura feita por uma chave que não é de confiança: ";
inline constexpr const char* kBadFileSignature = "A assinatura não confere com o conteúdo assinado";
inline constexpr const char* kBadTrustedComment =
    "A assinatura não confere com o seu comentário confiável (\"trusted comment\")";
inline constexpr const char* kUnreadableFile = "Não foi possível ler o arquivo assinado: ";
// Followed by the bound in MB and kLegacyTooLargeEnd.
inline constexpr const char* kLegacyTooLarge = "Assinatura no formato legado (\"Ed\") para um arquivo de mais de ";
inline constexpr const char* kLegacyTooLargeEnd = " MB: assine-o no formato padrão (sem -l)";

}  // namespace release::signature_texts
