// Ours: the texts of the fetch before the suite is closed, when some of the
// release could not be fetched.
#pragma once

namespace update::fetch_texts {

// The question: its start, one `Arquivo` a line, its end; parts apart as the retry question's.
inline constexpr const char* kFailedStart =
    "Não foi possível baixar os arquivos abaixo. Nenhum programa foi fechado e nada foi instalado ainda.";
inline constexpr const char* kFailedQuestion =
    "Deseja continuar a atualização sem eles ? (Não: a atualização é cancelada e o sistema continua aberto)";
inline constexpr const char* kFailedBreak = "\n\n";
inline constexpr const char* kFailedLine = "\n";
// The status line after the operator declined: the suite was never closed.
inline constexpr const char* kDeclined = "Atualização cancelada: arquivos não baixados, nada foi fechado";

}  // namespace update::fetch_texts
