// The operator's texts of the package install from the release server, word for
// word as operators and support know them from the suite, and the few this
// updater adds (marked below).
#pragma once

#include "update/row_texts.h"

namespace update::install_texts {

inline constexpr const char* kPackageAction = "** ATUALIZANDO: ";
inline constexpr const char* kPackageActionEnd = " **";
inline constexpr const char* kPackageStarting = "** INICIANDO **";

// The platform's words for a part file that cannot be created, with the installation's path.
inline constexpr const char* kCannotCreatePart = "Cannot create file ";

inline constexpr const char* kDownloadingStatus = "Baixando ";
inline constexpr const char* kDownloadingStatusEnd = " do servidor...";
inline constexpr const char* kDownloadAction = "Baixando (";
inline constexpr const char* kDownloadActionEnd = ")";
inline constexpr const char* kNotDownloadedLocation = "Arquivo não baixado corretamente";
inline constexpr const char* kConnectionFailedLocation = "Falha de Conexão (Connection Closed Gracefully)";

inline constexpr const char* kDeleting = "Apagando: ";
inline constexpr const char* kDeletingOldBackup = "Apagando backup antigo: ";
inline constexpr const char* kSaving = "Salvando arquivo: ";
inline constexpr const char* kBackingUp = "Compactando e salvando versão atual: ";
inline constexpr const char* kExtracting = "Descompactando versão baixada: ";
inline constexpr const char* kDeleteLocation = "(Del) ";
inline constexpr const char* kSaveLocation = "(Save) ";
inline constexpr const char* kZipLocation = "(Zip) ";
inline constexpr const char* kUnZipLocation = "(UnZip) ";
inline constexpr const char* kErrorLocation = row_texts::kErrorLocation;

// Between an entry's text and the reason the file system gave.
inline constexpr const char* kReasonSeparator = " - ";
inline constexpr const char* kCannotDelete = "Não foi possível APAGAR o arquivo: ";
inline constexpr const char* kCannotCreate = "Não foi possível CRIAR o arquivo: ";
inline constexpr const char* kCannotSave = "Não foi possível SALVAR o arquivo: ";
inline constexpr const char* kCannotExtract = "Não foi possível EXTRAIR o arquivo: ";
inline constexpr const char* kCannotExtractTo = " PARA ";

inline constexpr const char* kNotDownloaded = "01) O arquivo: ";
inline constexpr const char* kNotDownloadedEnd = " - Não pode foi baixado corretamente !";
inline constexpr const char* kCopyFailed = "02) Não foi possível copiar o arquivo: ";
inline constexpr const char* kCopyFailedException = " - Exceção: ";

inline constexpr const char* kRetryTitle = "Confirmação de Download";
inline constexpr const char* kRetryNotDownloaded =
    "01) O Arquivo abaixo não foi baixado corretamente. Foram realizadas (";
inline constexpr const char* kRetryConnectionFailed =
    "02) A Conexão para baixar o arquivo abaixo falhou. Foram realizadas (";
inline constexpr const char* kRetryAttempts = ") tentativas de download.";
inline constexpr const char* kRetryFile = "Arquivo: ";
inline constexpr const char* kRetryQuestion = "Deseja tentar baixa-lo novamente ?";
// The two carriage returns between the parts of the question, as line breaks the screen shows.
inline constexpr const char* kRetryBreak = "\n\n";

inline constexpr const char* kInstalled = " Atualizado com sucesso";

// Ours: an archive whose SHA-256 is not the one the portal gives. The entry
// starts as the one of an archive not downloaded correctly.
inline constexpr const char* kWrongDigest = " - SHA-256 diferente do informado pelo portal (esperado: ";
inline constexpr const char* kWrongDigestGot = ", recebido: ";
inline constexpr const char* kWrongDigestEnd = ")";
inline constexpr const char* kWrongDigestLocation = "SHA-256 do arquivo não confere";

// Ours: a body that passed the bound of its transfer (the download limit or the
// free space of the disk). The entry starts as the one of an archive not
// downloaded correctly and goes on with the bound's words (release/transfer_texts.h).
inline constexpr const char* kBoundPassed = " - ";
inline constexpr const char* kBoundPassedLocation = "Download interrompido: arquivo maior que o permitido";

// Ours: a failed step of an install is listed as an error too, so the run cannot
// pass for a clean one.
inline constexpr const char* kStepFailed = " - Erro: ";
inline constexpr const char* kCannotDeleteFolder = "Não foi possível APAGAR a pasta: ";
// What 7-Zip said when it ended with an error, after the entry that names the archive.
inline constexpr const char* kArchiverSays = " - ";
// The name a new backup is written under until it is complete.
inline constexpr const char* kTemporaryBackupSuffix = ".novo";

// Ours: the places of a replace beside its target, and what start-up did with one that was cut off.
inline constexpr const char* kStagingSuffix = ".atualizando";
inline constexpr const char* kAsideSuffix = ".anterior";
inline constexpr const char* kRecoveredAction = "Substituição interrompida: ";
inline constexpr const char* kRecoveredPrevious = "Versão anterior recolocada";
inline constexpr const char* kRecoveredNew = "Versão nova mantida";
inline constexpr const char* kRecoveredUntouched = "Versão instalada mantida";
inline constexpr const char* kCannotRecover = "Não foi possível concluir a substituição interrompida: ";

// Ours: a record of a replace that start-up does not act on, kept aside under another name.
inline constexpr const char* kRecordRefusedAction = "Registro de substituição pendente recusado: ";
inline constexpr const char* kRecordKeptAt = "Guardado em: ";
inline constexpr const char* kRecordNotKept = "Mantido em: ";
inline constexpr const char* kRecordRefusedEntry = "Registro de substituição pendente recusado (";
inline constexpr const char* kRecordRefusedEntryPlace = "): ";
inline constexpr const char* kRecordName = "SubstituicaoPendente";
inline constexpr const char* kRecordKeptName = "SubstituicaoPendente.recusado";
inline constexpr const char* kRecordUnreadable = "não pôde ser lido";
inline constexpr const char* kRecordMalformed = "não está no formato gravado pelo Atualizador";
inline constexpr const char* kRecordPlacesMismatch = "os locais de preparação e de reserva não são os do destino";
inline constexpr const char* kRecordDoesNotMatchDisk =
    "o que está no local de reserva não é do tipo que o registro indica (Exe: arquivo, Pasta: pasta)";
inline constexpr const char* kCannotRecord = "Não foi possível gravar ";
// Ours: a package whose target a replace not yet settled still holds.
inline constexpr const char* kReplaceStillPending = "Substituição anterior ainda não concluída (";
inline constexpr const char* kReplaceStillPendingPackage = "), pacote não instalado: ";

}  // namespace update::install_texts
