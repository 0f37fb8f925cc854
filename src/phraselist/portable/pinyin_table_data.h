#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// The generated readings table (scripts/make_pinyin_table.py writes its definitions into the build
// folder). Read it through pinyin_table.h.
namespace pinyin_data {

inline constexpr char32_t kDenseFirst = 0x3400;  // the dense block covers U+3400..U+9FFF
inline constexpr char32_t kDenseLast = 0x9FFF;
inline constexpr unsigned kSparseSetBits = 14;   // a sparse entry is code point << 14 | set id

extern const std::string_view kSyllableText;              // all syllables, concatenated
extern const std::span<const uint16_t> kSyllableStarts;   // syllable i is [starts[i], starts[i+1])
extern const std::span<const uint16_t> kSetStarts;        // set i is kSetSyllables[starts[i], starts[i+1])
extern const std::span<const uint16_t> kSetSyllables;
extern const std::span<const uint16_t> kDenseSets;        // set id per code point of the dense block
extern const std::span<const uint32_t> kSparseEntries;    // sorted by code point

}  // namespace pinyin_data
