// libFuzzer target: the phrase filter on an arbitrary query and arbitrary phrases.
// The bytes are read as 16-bit code units (so broken surrogate pairs come up); a zero unit separates
// the query from the phrases and the phrases from one another.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "phraselist/portable/phrase_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::wstring> parts(1);
  for (size_t i = 0; i + 1 < size; i += 2) {
    const wchar_t unit = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    if (unit == 0) {
      parts.emplace_back();
    } else {
      parts.back().push_back(unit);
    }
  }
  const std::wstring query = parts.front();
  const std::vector<std::wstring> phrases(parts.begin() + 1, parts.end());
  const phrase_filter::Index index(phrases);

  const std::vector<int> rows = phrase_filter::filter(index, query);
  std::vector<bool> seen(phrases.size());
  for (int row : rows) {
    if (row < 0 || static_cast<size_t>(row) >= phrases.size() || seen[row]) __builtin_trap();
    seen[row] = true;
  }
  // Every phrase is found by its own text.
  if (!phrases.empty()) {
    const std::vector<int> self = phrase_filter::filter(index, phrases.front());
    bool found = false;
    for (int row : self) found = found || row == 0;
    if (!found) __builtin_trap();
  }
  return 0;
}
