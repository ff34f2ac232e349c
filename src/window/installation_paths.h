// The fixed folders and files of an installation, as Windows path texts. The
// installation's drive is always C:.
#pragma once

namespace window::paths {

inline constexpr const char* kInstallFolder = "C:\\VOZUzavevoz\\Quelix\\";
inline constexpr const char* kTerminalFile = "C:\\VOZUzavevoz\\Quelix\\terminal.txt";
inline constexpr const char* kServerFile = "C:\\VOZUzavevoz\\Quelix\\servidor.txt";
inline constexpr const char* kBackupFolder = "C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao";
inline constexpr const char* kDownloadFolder = "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\";
inline constexpr const char* kScriptsArchive = "C:\\VOZUzavevoz\\Quelix\\atualizacoes\\Scripts.7z";
inline constexpr const char* kArchiverProgram = "C:\\VOZUzavevoz\\Quelix\\7zG.exe";
inline constexpr const char* kArchiverLibrary = "C:\\VOZUzavevoz\\Quelix\\7z.dll";
inline constexpr const char* kTempFolder = "C:\\VOZUzavevoz\\Quelix\\Temp\\";
inline constexpr const char* kReleaseMarker = "C:\\VOZUzavevoz\\Quelix\\Temp\\LiberaUpdate.txt";
inline constexpr const char* kLogsFolder = "C:\\VOZUzavevoz\\Quelix\\logs\\";
inline constexpr const char* kDeliveryFolder = "C:\\VOZUzavevoz\\Quelix\\iFood\\";
inline constexpr const char* kWebAppFolder = "C:\\xampp\\htdocs\\DUDUrarorirOzo";
inline constexpr const char* kWebRoot = "C:\\xampp\\htdocs\\";
// The maker's public keys (one, or two while the maker rotates): the trust of
// every release. Only the installation's administrator may write it.
inline constexpr const char* kMakerKeyFile = "C:\\VOZUzavevoz\\Quelix\\ChaveAtualizacao.pub";
// The number of the last signed release this installation accepted: none older is taken.
inline constexpr const char* kAcceptedReleaseRecord = "C:\\VOZUzavevoz\\Quelix\\BackupAtualizacao\\LiberacaoAceita.txt";
inline constexpr const char* kValidationMarker = "C:\\Windows\\WinValidacao.ini";

}  // namespace window::paths
