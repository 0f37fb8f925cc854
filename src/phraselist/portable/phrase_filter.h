#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "phraselist/portable/pinyin_table.h"

// Finds phrases by what the user types in the list's search strip.
//
// A query matches a phrase when it matches a run of consecutive characters of the phrase, each character
// taking a piece of the query:
//  - a Latin letter, digit or any other character takes itself (letters in any case; full-width forms
//    as their half-width ones, "ＶＩＰ" as "vip");
//  - a Chinese character takes itself, or any non-empty beginning of any of its readings: "tk", "tuikuan",
//    "tuik" and "tkuan" all find 退款; 长 is found by "chang" and "zhang". A reading's ü is typed u or v:
//    "lv" and "lu" both find 绿 (u never stands for v elsewhere, so "jv" does not find 句).
// Spaces are ignored, in the query and in the phrases: "tui kuan" finds 退款 and "vip会" finds "VIP 会员".
//
// Rank: matches that begin at the phrase's first character come first, then matches that take one
// typed character per phrase character (initials, or the typed text itself), then all others; each
// group keeps the list order.
namespace phrase_filter {

// What the filter needs of each phrase, computed once per list fill.
class Index {
 public:
  Index() = default;
  explicit Index(const std::vector<std::wstring>& phrases);

  size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }

  // One character of a phrase, folded for matching (lowercase, half-width), with its readings.
  struct Unit {
    char32_t ch;
    pinyin::ReadingSet readings;
  };

 private:
  friend std::vector<int> filter(const Index& index, std::wstring_view query);
  std::vector<Unit> units_;     // all phrases' units, one after another
  std::vector<size_t> starts_;  // phrase i is units_[starts_[i], starts_[i + 1])
};

// Row numbers of the phrases that match, best first; an empty query (or only spaces) returns every row.
std::vector<int> filter(const Index& index, std::wstring_view query);

}  // namespace phrase_filter
