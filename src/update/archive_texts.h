// The texts of 7-Zip's outcomes: what the error list and the journal say when
// an archive cannot be listed or extracted, and why an entry is refused.
#pragma once

namespace update::archive_texts {

inline constexpr const char* kArchiverLabel = "7-Zip: ";
inline constexpr const char* kExitedWithCode = "terminou com o código ";
inline constexpr const char* kListingTooLong = "7-Zip: lista de entradas grande demais";
// "Entrada recusada: " + entry + " (" + reason + ")".
inline constexpr const char* kEntryRefused = "Entrada recusada: ";

inline constexpr const char* kAbsolutePath = "caminho absoluto";
inline constexpr const char* kParentFolder = "componente ..";
inline constexpr const char* kSymbolicLink = "link simbólico";
inline constexpr const char* kHardLink = "link físico";
inline constexpr const char* kSpecialFile = "dispositivo ou arquivo especial";
inline constexpr const char* kReservedName = "nome reservado do Windows";
inline constexpr const char* kAlternateStream = "fluxo alternativo de dados";

}  // namespace update::archive_texts
