#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Toneless pinyin readings of Chinese characters: every reading of a polyphone, ü written as v
// ("lv" for 绿). Covers the characters the readings dictionary knows, at least U+3400..U+4DBF and
// U+4E00..U+9FFF.
namespace pinyin {

// Identifies a character's set of readings; 0 means the character has none.
using ReadingSet = uint16_t;

ReadingSet readingSetOf(char32_t codePoint);

// Reading sets are numbered 0 .. readingSetCount() - 1, syllables 0 .. syllableCount() - 1.
size_t readingSetCount();
size_t syllableCount();

// Syllable ids of a reading set, the most common reading first.
std::span<const uint16_t> syllablesOf(ReadingSet set);

// The syllable's letters, lowercase a-z ("zhang", "lv").
std::string_view syllableText(uint16_t syllable);

}  // namespace pinyin
