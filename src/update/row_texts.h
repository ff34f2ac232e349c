// The save location of a journal row whose step failed, in every phase.
#pragma once

namespace update::row_texts {

// This text, then the failure.
inline constexpr const char* kErrorLocation = "Erro: ";

}  // namespace update::row_texts
