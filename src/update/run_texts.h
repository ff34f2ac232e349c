// The operator's texts of the update run's own steps, word for word as operators
// and support know them from the suite.
#pragma once

namespace update::texts {

inline constexpr const char* kLocalDatabaseClosed =
    "Não foi possivel conectar ao banco de dados do sistema, Verifique ";
inline constexpr const char* kRunFromRemovableDrive =
    "Atualizador deve ser executado a partir de uma UNIDADE REMOVÍVEL";
inline constexpr const char* kDriveScriptsMissing =
    "Scripts de atualização do sistema não localizados, Atualize na opção: \"Buscando no Servidor VOZUzavevoz\"";
inline constexpr const char* kReleaseHostMissing =
    "Host do Servidor de arquivos ZOZ não parametrizado nas Configurações ";
inline constexpr const char* kPortalHostMissing =
    "Host para Conexão com o Servidor ZOZ não parametrizado nas Configurações ";
inline constexpr const char* kPortalAccountMissing =
    "Usuário para Conexão com o Servidor ZOZ não parametrizado nas Configurações ";
inline constexpr const char* kPortalPasswordMissing =
    "Senha para Conexão com o Servidor ZOZ não parametrizado nas Configurações ";
inline constexpr const char* kWaitingConfirmation = "Aguardando confirmação";
inline constexpr const char* kAlreadyUpToDate = "Versão Local já está atualizada";
inline constexpr const char* kContinueAnyway =
    "Versão do sistema nesse terminal já está atualizada, deseja continuar mesmo assim ? ";
inline constexpr const char* kStarting = "Iniciando Atualização";
inline constexpr const char* kDownloadingPackages = "Baixando novos executáveis do servidor";
inline constexpr const char* kCopyingFromDrive = "Conectando na unidade local para copiar novos executáveis";

// Fetching the archiver's own files: each of the first three texts is followed by the file's name.
inline constexpr const char* kDownloadingArchiver = "Baixando descompactador de arquivos (";
inline constexpr const char* kArchiverDownloadFailed = "Falha ao baixar (";
inline constexpr const char* kArchiverNotDownloaded = "Não foi possivel fazer o download (";
inline constexpr const char* kCheckInternet = "), verifique sua internet para continuar ";

// The last row of a finished run: its action, and its location by the result.
inline constexpr const char* kFinished = "Atualização Finalizada";
inline constexpr const char* kFinishedWithSuccess = "Finalizada (COM SUCESSO)";
inline constexpr const char* kFinishedWithErrors = "Finalizada (COM ERROS)";

// Ours: another copy of the updater, of any user or session, is updating the installation.
inline constexpr const char* kInstallationBusy =
    "A instalação está sendo atualizada por outra cópia do Atualizador. Tente novamente quando ela terminar.";
inline constexpr const char* kInstallationLockFailed = "Não foi possível reservar a instalação para a atualização: ";

}  // namespace update::texts
