// The reasons `refusalReason` gives, in the operator's words; both platform
// backends tell them alike.
#pragma once

namespace sysutil::refusal_texts {

inline constexpr const char* kNoPermission = "sem permissão";
inline constexpr const char* kReadOnly = "somente leitura";
inline constexpr const char* kFolderMissing = "pasta inexistente";
// Between the name of an entry inside a folder and the reason it stops the folder.
inline constexpr const char* kEntrySeparator = ": ";

}  // namespace sysutil::refusal_texts
