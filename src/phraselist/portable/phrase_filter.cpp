#include "phraselist/portable/phrase_filter.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <span>

namespace phrase_filter {
namespace {

using Unit = Index::Unit;

// Calls visit with each code point of UTF-16 text (or UTF-32, where wchar_t has 32 bits). An unpaired
// surrogate is passed on as it is: it then matches only itself.
template <class Visit>
void forEachCodePoint(std::wstring_view text, Visit&& visit) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<char32_t>(text[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
      const char32_t low = static_cast<char32_t>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    visit(c);
  }
}

bool isSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0x00A0 || c == 0x3000;
}

// Lowercase and half-width, so that "VIP", "vip" and "ＶＩＰ" compare equal.
char32_t fold(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width forms of ASCII
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1 capitals
  return c;
}

// A reading's v (ü) is typed either v or u.
bool letterMatches(char syllableLetter, char32_t typed) {
  return typed == static_cast<unsigned char>(syllableLetter) || (syllableLetter == 'v' && typed == U'u');
}

enum Rank { kAtStart, kOnePerCharacter, kAnywhere, kRankCount };

// Matches one query against phrase after phrase, reusing its buffers.
class Matcher {
 public:
  explicit Matcher(std::u32string query)
      : query_(std::move(query)), setPieces_(query_.size()), addedAt_(query_.size() + 1, 0) {}

  // The phrase's rank, or kRankCount when the query does not match it.
  Rank rank(std::span<const Unit> units) {
    if (!matches(units, /*fromStartOnly=*/false)) return kRankCount;
    if (matches(units, /*fromStartOnly=*/true)) return kAtStart;
    return matchesOnePerUnit(units) ? kOnePerCharacter : kAnywhere;
  }

 private:
  // The longest piece of the query from pos that unit can take; every shorter non-empty piece also can.
  size_t longestPiece(const Unit& unit, size_t pos) {
    return std::max<size_t>(pieceByReadings(unit.readings, pos), unit.ch == query_[pos] ? 1 : 0);
  }

  // The longest piece of the query from pos that one of the set's readings begins with. Remembered per
  // query position and set: every unit of every phrase asks for position 0.
  size_t pieceByReadings(pinyin::ReadingSet set, size_t pos) {
    if (set == 0 || query_[pos] < U'a' || query_[pos] > U'z') return 0;
    std::vector<uint8_t>& known = setPieces_[pos];
    if (known.empty()) known.assign(pinyin::readingSetCount(), kNotYetKnown);
    uint8_t& piece = known[set];
    if (piece == kNotYetKnown) {
      size_t longest = 0;
      for (uint16_t syllable : pinyin::syllablesOf(set)) {
        const std::string_view letters = pinyin::syllableText(syllable);
        size_t n = 0;
        while (n < letters.size() && pos + n < query_.size() && letterMatches(letters[n], query_[pos + n])) ++n;
        longest = std::max(longest, n);
      }
      piece = static_cast<uint8_t>(longest);  // a syllable has at most six letters
    }
    return piece;
  }

  // Walks the units once, keeping the query positions reached by runs that end at the current unit.
  bool matches(std::span<const Unit> units, bool fromStartOnly) {
    const size_t m = query_.size();
    live_.clear();
    for (size_t i = 0; i < units.size(); ++i) {
      const bool mayStartHere = !fromStartOnly || i == 0;
      // Most units of most phrases are reached by no run: only a new run can begin there.
      if (live_.empty()) {
        if (!mayStartHere) return false;
        const size_t piece = longestPiece(units[i], 0);
        if (piece == m) return true;
        for (size_t end = 1; end <= piece; ++end) live_.push_back(end);
        continue;
      }
      if (mayStartHere) live_.push_back(0);
      next_.clear();
      ++generation_;
      for (size_t pos : live_) {
        const size_t piece = longestPiece(units[i], pos);
        if (pos + piece == m) return true;
        for (size_t end = pos + 1; end <= pos + piece; ++end) {
          if (addedAt_[end] != generation_) {
            addedAt_[end] = generation_;
            next_.push_back(end);
          }
        }
      }
      live_.swap(next_);
    }
    return false;
  }

  // Whether some run of consecutive units takes exactly one query character each.
  bool matchesOnePerUnit(std::span<const Unit> units) {
    const size_t m = query_.size();
    for (size_t start = 0; start + m <= units.size(); ++start) {
      size_t j = 0;
      while (j < m && longestPiece(units[start + j], j) >= 1) ++j;
      if (j == m) return true;
    }
    return false;
  }

  const std::u32string query_;
  static constexpr uint8_t kNotYetKnown = 0xFF;
  std::vector<std::vector<uint8_t>> setPieces_;  // per query position and reading set, see pieceByReadings
  std::vector<size_t> live_, next_;
  std::vector<size_t> addedAt_;  // per query position: the generation that last added it to next_
  size_t generation_ = 0;
};

}  // namespace

Index::Index(const std::vector<std::wstring>& phrases) {
  starts_.reserve(phrases.size() + 1);
  starts_.push_back(0);
  for (const std::wstring& phrase : phrases) {
    forEachCodePoint(phrase, [this](char32_t c) {
      if (!isSpace(c)) units_.push_back({fold(c), pinyin::readingSetOf(c)});
    });
    starts_.push_back(units_.size());
  }
}

std::vector<int> filter(const Index& index, std::wstring_view query) {
  std::u32string folded;
  forEachCodePoint(query, [&folded](char32_t c) {
    if (!isSpace(c)) folded.push_back(fold(c));
  });
  const int rows = static_cast<int>(index.size());
  std::vector<int> result;
  if (folded.empty()) {
    result.resize(rows);
    std::iota(result.begin(), result.end(), 0);
    return result;
  }
  Matcher matcher(std::move(folded));
  std::array<std::vector<int>, kRankCount> byRank;
  for (int row = 0; row < rows; ++row) {
    const std::span<const Unit> units(index.units_.data() + index.starts_[row], index.units_.data() + index.starts_[row + 1]);
    const Rank rank = matcher.rank(units);
    if (rank != kRankCount) byRank[rank].push_back(row);
  }
  for (const std::vector<int>& group : byRank) result.insert(result.end(), group.begin(), group.end());
  return result;
}

}  // namespace phrase_filter
