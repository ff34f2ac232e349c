#include "sysutil/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <system_error>

namespace sysutil {

namespace {

// Five bytes of Windows-1252 have no character. Windows still round-trips them
// as the C1 controls of the same value; glibc refuses them, so they are mapped here.
bool isUnassignedCp1252(unsigned value) {
  return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

// One iconv conversion descriptor for the length of a conversion.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::system_error(errno, std::generic_category(),
                              std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `input`; at every sequence iconv refuses, `onRefused` appends its own
  // replacement to the output and returns how many input bytes it consumed (at least 1).
  template <typename OnRefused>
  std::string convert(std::string_view input, std::size_t maxOutputPerInputByte, OnRefused onRefused) {
    std::string output(input.size() * maxOutputPerInputByte + 4, '\0');
    // iconv's interface takes non-const pointers but does not write to the input.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t written = 0;
    while (inLeft > 0) {
      char* out = output.data() + written;
      std::size_t outLeft = output.size() - written;
      const std::size_t result = iconv(cd_, &in, &inLeft, &out, &outLeft);
      written = output.size() - outLeft;
      if (result != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        output.resize(output.size() * 2);
        continue;
      }
      // EILSEQ or EINVAL (sequence cut at the end): the caller decides.
      output.resize(written);
      const std::size_t consumed = onRefused(std::string_view(in, inLeft), output);
      written = output.size();
      output.resize(written + inLeft * maxOutputPerInputByte + 4);
      in += consumed;
      inLeft -= consumed;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    output.resize(written);
    return output;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string utf8ToCp1252(std::string_view utf8) {
  Converter converter("WINDOWS-1252", "UTF-8");
  return converter.convert(utf8, 1, [](std::string_view rest, std::string& output) {
    std::size_t pos = 0;
    char32_t codePoint = 0;
    const bool valid = readUtf8Char(rest, pos, codePoint);
    output += (valid && isUnassignedCp1252(codePoint)) ? static_cast<char>(codePoint) : '?';
    return pos;
  });
}

std::string cp1252ToUtf8(std::string_view cp1252) {
  Converter converter("UTF-8", "WINDOWS-1252");
  return converter.convert(cp1252, 3, [](std::string_view rest, std::string& output) {
    const unsigned value = static_cast<unsigned char>(rest.front());
    output += isUnassignedCp1252(value) ? utf8FromCodePoint(value) : std::string("?");
    return std::size_t{1};
  });
}

}  // namespace sysutil
