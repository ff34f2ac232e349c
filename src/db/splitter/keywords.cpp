/*
 * Builds, at compile time, the hash table that keywordOf searches. Each word of the list is packed
 * into two integers, the entries are sorted by that key, and each is then placed in the first free
 * slot from its hash onward. Packing and probing here must agree with packed and keywordOf in the
 * header, or lookups would miss words.
 */
#include "db/splitter/keywords.h"

#include <algorithm>

#include "sysutil/text_helpers.h"

namespace db::splitter {
namespace {

// clang-format off
constexpr PackedWord pack(std::string_view word) {
  PackedWord packed;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // The cast to unsigned keeps a byte above 0x7F from spreading sign bits over its neighbours.
    const auto c = static_cast<unsigned char>(sysutil::upperAscii(word[i]));
    if (i < 8) {
      // The first letter goes into the lowest byte, as when packed copies the bytes on a
      // little-endian machine. DO becomes 0x4F44, with high left at zero.
      packed.low |= std::uint64_t{c} << (8 * i);
    } else {
      // The ninth letter starts the second integer, so the last E of AGGREGATE lands in its lowest
      // byte. A seventeenth letter would shift by 64, which a constant expression rejects.
      packed.high |= std::uint64_t{c} << (8 * (i - 8));
    }
  }
  return packed;
}

struct KeywordEntry {
  PackedWord key;
  Keyword keyword;
};

// The array size must grow with the list: one entry too many does not compile.
constexpr std::array<KeywordEntry, 74> sortedKeywords() {
  std::array<KeywordEntry, 74> entries{{
      {pack("AGGREGATE"), Keyword::Aggregate}, {pack("ALGORITHM"), Keyword::Algorithm},
      {pack("ATOMIC"), Keyword::Atomic},       {pack("BEGIN"), Keyword::Begin},
      {pack("CALL"), Keyword::Call},           {pack("CASE"), Keyword::Case},
      {pack("CHARACTER"), Keyword::Character}, {pack("CREATE"), Keyword::Create},
      {pack("CURRENT_USER"), Keyword::CurrentUser}, {pack("DECLARE"), Keyword::Declare},
      {pack("DEFINER"), Keyword::Definer},     {pack("DELETE"), Keyword::Delete},
      {pack("DO"), Keyword::Do},               {pack("EACH"), Keyword::Each},
      {pack("ELSE"), Keyword::Else},           {pack("END"), Keyword::End},
      {pack("EVENT"), Keyword::Event},         {pack("FOLLOWS"), Keyword::Follows},
      {pack("FOR"), Keyword::For},             {pack("FUNCTION"), Keyword::Function},
      {pack("IF"), Keyword::If},               {pack("INSERT"), Keyword::Insert},
      {pack("INVOKER"), Keyword::Invoker},     {pack("LOOP"), Keyword::Loop},
      {pack("MERGE"), Keyword::Merge},         {pack("NOT"), Keyword::Not},
      {pack("OR"), Keyword::Or},               {pack("PRECEDES"), Keyword::Precedes},
      {pack("PROCEDURE"), Keyword::Procedure}, {pack("REPEAT"), Keyword::Repeat},
      {pack("REPLACE"), Keyword::Replace},     {pack("RETURN"), Keyword::Return},
      {pack("ROW"), Keyword::Row},             {pack("SECURITY"), Keyword::Security},
      {pack("SELECT"), Keyword::Select},       {pack("SET"), Keyword::Set},
      {pack("SIGNAL"), Keyword::Signal},       {pack("SQL"), Keyword::Sql},
      {pack("TEMPTABLE"), Keyword::Temptable}, {pack("THEN"), Keyword::Then},
      {pack("TRIGGER"), Keyword::Trigger},     {pack("UNDEFINED"), Keyword::Undefined},
      {pack("UPDATE"), Keyword::Update},       {pack("VALUES"), Keyword::Values},
      {pack("WHILE"), Keyword::While},         {pack("WITH"), Keyword::With},
      {pack("FOUND"), Keyword::Found},         {pack("HANDLER"), Keyword::Handler},
      {pack("SQLSTATE"), Keyword::Sqlstate},   {pack("UNTIL"), Keyword::Until},
      {pack("VALUE"), Keyword::Value},
      {pack("DELIMITER"), Keyword::CmdDelimiter}, {pack("USE"), Keyword::CmdUse},
      {pack("SOURCE"), Keyword::CmdSource},     {pack("CONNECT"), Keyword::CmdConnect},
      {pack("SYSTEM"), Keyword::CmdSystem},     {pack("EDIT"), Keyword::CmdEdit},
      {pack("QUIT"), Keyword::CmdQuit},         {pack("EXIT"), Keyword::CmdExit},
      {pack("CLEAR"), Keyword::CmdClear},       {pack("GO"), Keyword::CmdGo},
      {pack("EGO"), Keyword::CmdEgo},           {pack("CHARSET"), Keyword::CmdCharset},
      {pack("HELP"), Keyword::CmdHelp},         {pack("STATUS"), Keyword::CmdStatus},
      {pack("PRINT"), Keyword::CmdPrint},       {pack("PROMPT"), Keyword::CmdPrompt},
      {pack("TEE"), Keyword::CmdTee},           {pack("NOTEE"), Keyword::CmdNotee},
      {pack("PAGER"), Keyword::CmdPager},       {pack("NOPAGER"), Keyword::CmdNopager},
      {pack("WARNINGS"), Keyword::CmdWarnings}, {pack("NOWARNING"), Keyword::CmdNowarning},
      {pack("REHASH"), Keyword::CmdRehash},
  }};
  // Keys compare as numbers, so later letters weigh more: IF (0x4649) comes before DO (0x4F44).
  // The order only decides which of two colliding words gets the earlier slot; lookups work with
  // either.
  std::sort(entries.begin(), entries.end(), [](const KeywordEntry& a, const KeywordEntry& b) { return a.key < b.key; });
  return entries;
}

constexpr auto kKeywords = sortedKeywords();

constexpr std::array<KeywordSlot, kKeywordSlots> keywordSlots() {
  std::array<KeywordSlot, kKeywordSlots> slots{};
  for (const KeywordEntry& entry : kKeywords) {
    // The hash keeps the top 8 bits of its product, so it yields 0 to 255 and fits the 256 slots
    // without a modulo.
    std::size_t slot = slotOf(entry.key);
    while (slots[slot].keyword != Keyword::None) slot = (slot + 1) % kKeywordSlots;
    // Taking the first free slot leaves no gap between a word's hash slot and its place, which
    // matters because keywordOf gives up at the first empty slot. With 74 words in 256 slots, both
    // loops are sure to meet one.
    slots[slot] = KeywordSlot{entry.key, entry.keyword};
  }
  return slots;
}
// clang-format on

}  // namespace

// constinit makes the compiler reject a table that would need filling at startup, so lookups work
// even during static initialization. The extern declaration in the header gives this const array
// external linkage.
constinit const std::array<KeywordSlot, kKeywordSlots> kKeywordSlotTable = keywordSlots();

}  // namespace db::splitter
