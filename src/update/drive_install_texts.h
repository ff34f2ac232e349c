// The operator's texts of the package install from the removable drive,
// word for word as operators and support know them from the suite.
#pragma once

namespace update::drive_texts {

inline constexpr const char* kCopying = "Copiando ";
inline constexpr const char* kCopyingFromDrive = " da Unidade: (";
inline constexpr const char* kCopyingEnd = ")";

inline constexpr const char* kDeletingInstalled = "Apagando versão atual ";
inline constexpr const char* kDeleteInstalledLocation = "(Del) Apagando ";
inline constexpr const char* kCopyLocation = "(Copy) Copiando ";
inline constexpr const char* kCopyLocationFrom = " de (";
inline constexpr const char* kCopyLocationTo = ") para ";

inline constexpr const char* kCannotCopy = "Não foi possível COPIAR o arquivo: ";
inline constexpr const char* kPackageFailed = "Não foi possível copiar o arquivo: ";
inline constexpr const char* kPackageFailedError = " - Erro: ";

// Ours: the installed version put back in its place after a failed copy.
inline constexpr const char* kRestoring = "Restaurando versão anterior: ";
inline constexpr const char* kRestoreLocation = "(Ren) Recolocando ";
inline constexpr const char* kCannotRestore = "Não foi possível RESTAURAR a versão anterior: ";
inline constexpr const char* kCannotRestoreAside = " - está em: ";

}  // namespace update::drive_texts
