#include "sysutil/text_helpers.h"

#include "sysutil/codepage.h"

namespace sysutil {

std::string DeixaSoNumero(std::string_view texto) {
  std::string digits;
  for (const char c : texto) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

std::string CompletaStringsEsquerda(std::string_view Texto, std::string_view Completador, int Tamanho) {
  std::string result(Texto);
  if (Completador.empty()) return result;
  const std::size_t fillerLength = utf8Length(Completador);
  std::size_t length = utf8Length(result);
  while (Tamanho > 0 && length < static_cast<std::size_t>(Tamanho)) {
    result.insert(0, Completador);
    length += fillerLength;
  }
  return result;
}

std::string trimmed(std::string_view text) {
  // Blanks, tabs, line breaks and every other control character, as the suite trims.
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

}  // namespace sysutil
