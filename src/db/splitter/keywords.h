// The words the splitter looks up, each in a few integer operations: those
// that tell where a routine or trigger definition ends, and the command words
// of the mariadb client.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace db::splitter {

// clang-format off
enum class Keyword : unsigned char {
  None, Aggregate, Algorithm, Atomic, Begin, Call, Case, Character, Create, CurrentUser, Declare, Definer, Delete,
  Do, Each, Else, End, Event, Follows, For, Found, Function, Handler, If, Insert, Invoker, Loop, Merge, Not, Or,
  Precedes, Procedure, Repeat, Replace, Return, Row, Security, Select, Set, Signal, Sql, Sqlstate, Temptable, Then,
  Trigger, Undefined, Until, Update, Value, Values, While, With,
  // Commands of the mariadb client, looked up with the same table.
  CmdDelimiter, CmdUse, CmdSource, CmdConnect, CmdSystem, CmdEdit, CmdQuit, CmdExit, CmdClear, CmdGo, CmdEgo,
  CmdCharset, CmdHelp, CmdStatus, CmdPrint, CmdPrompt, CmdTee, CmdNotee, CmdPager, CmdNopager, CmdWarnings,
  CmdNowarning, CmdRehash
};

// A word of up to 16 bytes, upper-cased and packed into two integers, so that
// looking it up costs a few integer comparisons.
struct PackedWord {
  std::uint64_t low = 0;
  std::uint64_t high = 0;

  constexpr bool operator<(const PackedWord& other) const {
    return low != other.low ? low < other.low : high < other.high;
  }
  constexpr bool operator==(const PackedWord& other) const { return low == other.low && high == other.high; }
};

constexpr std::size_t kLongestKeyword = 16;

// An open-addressed table keyed by a hash of the packed word: most words of
// a body are no keyword, and one multiplication and a comparison tell so.
constexpr std::size_t kKeywordSlots = 256;

constexpr std::size_t slotOf(const PackedWord& word) {
  return static_cast<std::size_t>(((word.low ^ (word.high << 7)) * 0xD6E8FEB86659FD93ull) >> 56);
}

struct KeywordSlot {
  PackedWord key;
  Keyword keyword = Keyword::None;
};
// clang-format on

// Built from the list of words in keywords.cpp.
extern const std::array<KeywordSlot, kKeywordSlots> kKeywordSlotTable;

// Upper-cases the ASCII letters of eight bytes at once.
inline std::uint64_t upperCased(std::uint64_t x) {
  constexpr std::uint64_t kTops = 0x8080808080808080ull;
  const std::uint64_t ascii = ~x & kTops;
  const std::uint64_t low7 = x & ~kTops;
  const std::uint64_t atLeastA = low7 + 0x1F1F1F1F1F1F1F1Full;  // top bit set from 'a' (0x61) on
  const std::uint64_t pastZ = low7 + 0x0505050505050505ull;     // top bit set after 'z' (0x7A)
  return x ^ ((atLeastA & ~pastZ & ascii) >> 2);
}

// `readable` says whether 16 bytes from the word's start lie inside the
// script: then they are loaded at once and the bytes past the word masked off.
[[gnu::always_inline]] inline PackedWord packed(std::string_view word, bool readable) {
  PackedWord out;
  if (readable) {
    std::memcpy(&out.low, word.data(), 8);
    std::memcpy(&out.high, word.data() + 8, 8);
    const std::size_t size = word.size();
    if (size < 8) {
      out.low &= (std::uint64_t{1} << (8 * size)) - 1;
      out.high = 0;
    } else if (size < 16) {
      out.high &= (std::uint64_t{1} << (8 * (size - 8))) - 1;
    }
  } else {
    unsigned char bytes[16] = {};
    std::memcpy(bytes, word.data(), word.size());
    std::memcpy(&out.low, bytes, 8);
    std::memcpy(&out.high, bytes + 8, 8);
  }
  out.low = upperCased(out.low);
  out.high = upperCased(out.high);
  return out;
}

[[gnu::always_inline]] inline Keyword keywordOf(std::string_view word, bool readable = false) {
  if (word.size() < 2 || word.size() > kLongestKeyword) return Keyword::None;
  const PackedWord key = packed(word, readable);
  for (std::size_t slot = slotOf(key);; slot = (slot + 1) % kKeywordSlots) {
    const KeywordSlot& entry = kKeywordSlotTable[slot];
    if (entry.keyword == Keyword::None) return Keyword::None;
    if (entry.key == key) return entry.keyword;
  }
}

}  // namespace db::splitter
