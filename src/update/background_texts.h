// The status texts of the background pre-download, word for word as operators
// and support know them from the suite. Those it shares with the update run
// are the run's own (run_texts.h, script_texts.h, package_install_texts.h).
#pragma once

#include "update/package_install_texts.h"
#include "update/row_texts.h"
#include "update/run_texts.h"
#include "update/script_texts.h"

namespace update::background_texts {

inline constexpr const char* kReleaseHostMissing = "Host de Hospedagem ZOZ não parametrizado nas Configurações !";
inline constexpr const char* kPortalSettingsMissing =
    "Parâmetros para Conexão com Banco de Dados ZOZ não parametrizado nas Configurações !";
inline constexpr const char* kDownloadingArchiver = texts::kDownloadingArchiver;
inline constexpr const char* kDownloadingArchiverEnd = ")";
inline constexpr const char* kArchiverMissing = "Arquivo ";
inline constexpr const char* kArchiverMissingEnd = " não localizado !";
inline constexpr const char* kPortalUnreachable = "Falha ao Conectar no servidor ZOZ";
inline constexpr const char* kDownloadingScripts = "Baixando scripts de atualização (";
inline constexpr const char* kDownloadingScriptsAgain = "Baixando scripts de atualização - Reconectando (";
inline constexpr const char* kAttemptEnd = ")";
inline constexpr const char* kScriptsDownloaded = script_texts::kScriptsDownloaded;
inline constexpr const char* kScriptsFailed = script_texts::kScriptsDownloadFailed;
inline constexpr const char* kDownloadingPackages = texts::kDownloadingPackages;
inline constexpr const char* kDownloadingPackage = install_texts::kDownloadingStatus;
inline constexpr const char* kDownloadingPackageEnd = install_texts::kDownloadingStatusEnd;
inline constexpr const char* kDeleting = install_texts::kDeleting;
inline constexpr const char* kSaving = install_texts::kSaving;
inline constexpr const char* kFinished = "Arquivos Baixados com Sucesso em 2º Plano";
// Added by this updater: an error nothing else caught ended the phase.
inline constexpr const char* kErrorPrefix = row_texts::kErrorLocation;

// The release marker's only line.
inline constexpr const char* kMarkerLine = "Pronto";

}  // namespace update::background_texts
