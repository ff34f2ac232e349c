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

// The text as an integer, read as the suite's programs read it (optional sign, digits only);
// throws std::invalid_argument "'abc' is not a valid integer value" otherwise.
long long toInteger(std::string_view text);

// "000405": a number with at least six digits, leading zeros.
std::string sixDigits(long long number);

// `text` without leading and trailing blanks, line breaks and other control characters.
std::string trimmed(std::string_view text);

}  // namespace sysutil
