/*
 * Maps a code point to its reading set and a set to its syllables, each syllable to its letters.
 * Code points in the dense range index a table directly; others are found among sorted sparse
 * entries, each holding a code point above its set in the low kSparseSetBits bits.
 */
#include "phraselist/portable/pinyin_table.h"

#include <algorithm>

#include "phraselist/portable/pinyin_table_data.h"

namespace pinyin {

ReadingSet readingSetOf(char32_t codePoint) {
  using namespace pinyin_data;
  if (codePoint >= kDenseFirst && codePoint <= kDenseLast) return kDenseSets[codePoint - kDenseFirst];
  // Entries sort by code point, so the first entry not below codePoint << bits is the candidate.
  if (codePoint > (UINT32_MAX >> kSparseSetBits)) return 0;
  const uint32_t key = static_cast<uint32_t>(codePoint) << kSparseSetBits;
  auto it = std::lower_bound(kSparseEntries.begin(), kSparseEntries.end(), key);
  // An entry whose upper bits differ belongs to a later code point, so this one has no readings.
  if (it == kSparseEntries.end() || (*it >> kSparseSetBits) != codePoint) return 0;
  return static_cast<ReadingSet>(*it & ((1u << kSparseSetBits) - 1));
}

// Each start table holds one more offset than it has items, the last closing the final span.
size_t readingSetCount() { return pinyin_data::kSetStarts.size() - 1; }

size_t syllableCount() { return pinyin_data::kSyllableStarts.size() - 1; }

std::span<const uint16_t> syllablesOf(ReadingSet set) {
  using namespace pinyin_data;
  // A set or syllable outside its table yields an empty result rather than reading past the
  // offsets.
  if (set + 1u >= kSetStarts.size()) return {};
  return kSetSyllables.subspan(kSetStarts[set], kSetStarts[set + 1u] - kSetStarts[set]);
}

std::string_view syllableText(uint16_t syllable) {
  using namespace pinyin_data;
  if (syllable + 1u >= kSyllableStarts.size()) return {};
  return kSyllableText.substr(kSyllableStarts[syllable], kSyllableStarts[syllable + 1u] - kSyllableStarts[syllable]);
}

}  // namespace pinyin
