#include "release/minisign_keys.h"

#include <algorithm>
#include <cstring>

#include "release/minisign_base64.h"
#include "release/numbered_lines.h"
#include "release/signature_texts.h"

namespace release {
namespace {

namespace t = signature_texts;

constexpr std::string_view kUntrustedComment = "untrusted comment: ";
constexpr std::size_t kKeyBytes = 2 + 8 + 32;

KeyFileReading malformed(int lineNumber, const char* reason) {
  return {{}, t::kBadKeyFileLine + std::to_string(lineNumber) + ": " + reason};
}

}  // namespace

KeyFileReading readMinisignKeys(std::string_view text) {
  KeyFileReading reading;
  const std::vector<NumberedLine> lines = numberedLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (isBlankLine(lines[i].text)) continue;
    if (!lines[i].text.starts_with(kUntrustedComment)) return malformed(lines[i].number, t::kExpectedKeyComment);
    const int commentNumber = lines[i].number;
    ++i;
    if (i == lines.size() || isBlankLine(lines[i].text)) return malformed(commentNumber + 1, t::kMissingKeyLine);
    const auto bytes = decodeBase64Line(lines[i].text, kKeyBytes);
    if (!bytes) return malformed(lines[i].number, t::kBadKeyLine);
    if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') return malformed(lines[i].number, t::kNotEd25519Key);
    MinisignKey key;
    std::memcpy(key.id.data(), bytes->data() + 2, key.id.size());
    std::memcpy(key.publicKey.data(), bytes->data() + 2 + key.id.size(), key.publicKey.size());
    const bool repeated = std::any_of(reading.keys.begin(), reading.keys.end(),
                                      [&](const MinisignKey& earlier) { return earlier.id == key.id; });
    if (repeated) return malformed(lines[i].number, t::kRepeatedKey);
    reading.keys.push_back(key);
  }
  if (reading.keys.empty()) reading.error = t::kNoKey;
  return reading;
}

std::string keyIdText(const KeyId& id) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (auto byte = id.rbegin(); byte != id.rend(); ++byte) {
    text += kDigits[*byte >> 4];
    text += kDigits[*byte & 0x0f];
  }
  // As minisign prints it: without leading zeros.
  const auto first = text.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : text.substr(first);
}

}  // namespace release
