// The status texts of the background pre-download, word for word as operators
// and support know them from the suite.
#pragma once

#include "update/row_texts.h"

namespace update::background_texts {

inline constexpr const char* kReleaseHostMissing = "Host de Hospedagem ZOZ não parametrizado nas Configurações !";
inline constexpr const char* kPortalSettingsMissing =
    "Parâmetros para Conexão com Banco de Dados ZOZ não parametrizado nas Configurações !";
inline constexpr const char* kDownloadingArchiver = "Baixando descompactador de arquivos (";
inline constexpr const char* kDownloadingArchiverEnd = ")";
inline constexpr const char* kArchiverMissing = "Arquivo ";
inline constexpr const char* kArchiverMissingEnd = " não localizado !";
inline constexpr const char* kPortalUnreachable = "Falha ao Conectar no servidor ZOZ";
inline constexpr const char* kDownloadingScripts = "Baixando scripts de atualização (";
inline constexpr const char* kDownloadingScriptsAgain = "Baixando scripts de atualização - Reconectando (";
inline constexpr const char* kAttemptEnd = ")";
inline constexpr const char* kScriptsDownloaded = "Scripts baixados com sucesso";
inline constexpr const char* kScriptsFailed = "Falha ao baixar os scripts";
inline constexpr const char* kDownloadingPackages = "Baixando novos executáveis do servidor";
inline constexpr const char* kDownloadingPackage = "Baixando ";
inline constexpr const char* kDownloadingPackageEnd = " do servidor...";
inline constexpr const char* kDeleting = "Apagando: ";
inline constexpr const char* kSaving = "Salvando arquivo: ";
inline constexpr const char* kFinished = "Arquivos Baixados com Sucesso em 2º Plano";
// Added by this updater: an error nothing else caught ended the phase.
inline constexpr const char* kErrorPrefix = row_texts::kErrorLocation;

// The release marker's only line.
inline constexpr const char* kMarkerLine = "Pronto";

}  // namespace update::background_texts
