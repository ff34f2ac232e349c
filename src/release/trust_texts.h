// Ours: what a run tells about the trust of its release: verified against the
// maker's signed manifest, taken unverified (no key installed), or refused.
#pragma once

namespace release::trust_texts {

// On the release server beside the release, and on an installation drive beside the updater.
inline constexpr const char* kManifestName = "ManifestoAtualizacao.txt";
inline constexpr const char* kSignatureSuffix = ".minisig";

inline constexpr const char* kVerifying = "Verificando a assinatura da liberação";
// A verified release: "Liberação 408 assinada pelo fabricante" / "Chave 25B5A393FDB709BC: " + where the manifest came
// from.
inline constexpr const char* kVerifiedAction = "Liberação ";
inline constexpr const char* kVerifiedActionEnd = " assinada pelo fabricante";
inline constexpr const char* kVerifiedKey = "Chave ";
inline constexpr const char* kVerifiedKeyEnd = ": ";
// Without a key: once per run.
inline constexpr const char* kUnverifiedAction = "Liberação não verificada: nenhuma chave do fabricante instalada";

// The whole release refused: the run stops before anything is closed.
inline constexpr const char* kReleaseRefused = "Liberação recusada: ";
inline constexpr const char* kReleaseRefusedStatus = "Liberação recusada";
inline constexpr const char* kKeyFileUnreadable = "não foi possível ler a chave do fabricante (";
inline constexpr const char* kKeyFileWritable = "a chave do fabricante pode ser alterada por qualquer usuário (";
inline constexpr const char* kPlaceEnd = ")";
inline constexpr const char* kManifestMissing = "manifesto da liberação não encontrado (";
inline constexpr const char* kSignatureMissing = "assinatura do manifesto da liberação não encontrada (";
inline constexpr const char* kManifestTooLarge = "manifesto da liberação grande demais (";
inline constexpr const char* kNotFetched = "não foi possível baixar ";
inline constexpr const char* kCommentMismatch = "o comentário confiável da assinatura não nomeia a liberação ";
inline constexpr const char* kOlderRelease = "a liberação ";
inline constexpr const char* kOlderReleaseMiddle = " é anterior à liberação ";
inline constexpr const char* kOlderReleaseEnd = " já aceita nesta instalação";
inline constexpr const char* kCannotRecordAccepted = "não foi possível gravar a liberação aceita em ";
inline constexpr const char* kReasonSeparator = ": ";

// One file refused: it is neither used, run nor installed.
inline constexpr const char* kFileRefused = "Arquivo recusado (não confere com a liberação assinada pelo fabricante): ";
inline constexpr const char* kFileRefusedReason = " - ";
inline constexpr const char* kNotListed = "não consta do manifesto da liberação";
inline constexpr const char* kFileRefusedLocation = "Recusado: não confere com a liberação assinada";
// The portal's extra SQL that the manifest does not list: it is not run.
inline constexpr const char* kSqlRefused =
    "SQL extra do portal recusado: não consta do manifesto assinado da liberação para o cliente ";

}  // namespace release::trust_texts
