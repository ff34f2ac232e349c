#include "sysutil/text_helpers.h"

#include "sysutil/codepage.h"

#include <cstdio>
#include <stdexcept>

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

long long toInteger(std::string_view text) {
  const std::string value(text);
  const bool wellFormed = !value.empty() && value.find_first_not_of("+-0123456789") == std::string::npos &&
                          value.find_first_of("+-", 1) == std::string::npos &&
                          value.find_first_of("0123456789") != std::string::npos;
  std::size_t used = 0;
  long long number = 0;
  try {
    if (wellFormed) number = std::stoll(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (!wellFormed || used != value.size()) throw std::invalid_argument("'" + value + "' is not a valid integer value");
  return number;
}

std::string sixDigits(long long number) {
  char text[32];
  std::snprintf(text, sizeof text, "%06lld", number);
  return text;
}

std::string trimmed(std::string_view text) {
  // Blanks, tabs, line breaks and every other control character: what the suite's
  // programs trim, so a value written by them reads the same here.
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = lowerAscii(c);
  return lower;
}

std::string upperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperAscii(c);
  return upper;
}

bool equalsIgnoringAsciiCase(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (lowerAscii(left[i]) != lowerAscii(right[i])) return false;
  }
  return true;
}

std::string fileNamePart(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/:");
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

}  // namespace sysutil
