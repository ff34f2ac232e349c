// The two text helpers used all over the update logic.
#pragma once

#include <string>
#include <string_view>

namespace sysutil {

// The decimal digits of `texto`, in order ("01/02/03" gives "010203").
std::string DeixaSoNumero(std::string_view texto);

// `Texto` with `Completador` put in front until it is at least `Tamanho` characters long.
// Never cuts; an empty filler returns the text unchanged.
std::string CompletaStringsEsquerda(std::string_view Texto, std::string_view Completador, int Tamanho);

// `text` without leading and trailing blanks, line breaks and other control characters.
std::string trimmed(std::string_view text);

}  // namespace sysutil
