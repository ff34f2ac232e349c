// The text helpers used all over the update logic.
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

// `c` with A-Z turned into a-z (`lowerAscii`) or a-z into A-Z (`upperAscii`);
// every other byte, those of UTF-8 sequences included, unchanged.
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string lowerAscii(std::string_view text);
std::string upperAscii(std::string_view text);

// True when both texts are equal once their ASCII letters are of one case.
bool equalsIgnoringAsciiCase(std::string_view left, std::string_view right);

// The last part of a path, after its last '\', '/' or drive colon, so Windows and
// host paths split alike ("C:\a\b.exe", "/a/b.exe" and "C:b.exe" give "b.exe").
std::string fileNamePart(std::string_view path);

}  // namespace sysutil
