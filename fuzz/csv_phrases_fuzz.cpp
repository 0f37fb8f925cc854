// libFuzzer target: the phrase CSV reader on arbitrary bytes; whatever it accepts must survive a write and
// a second read unchanged. Seeds: fuzz/corpus/csv_phrases (each kind of file the reader knows).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/portable/csv_phrases.h"

namespace {

// Any byte pair is "GBK" here, turned into a two-byte UTF-8 character; an odd byte out is refused.
std::optional<std::string> pairsAsGbk(std::string_view line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      if (i + 1 >= line.size()) return std::nullopt;
      const unsigned point = 0x80 + ((c + static_cast<unsigned char>(line[++i])) & 0x3FF) % 0x780;
      out += static_cast<char>(0xC0 | (point >> 6));
      out += static_cast<char>(0x80 | (point & 0x3F));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto first = csv_phrases::read({reinterpret_cast<const char*>(data), size}, pairsAsGbk);
  if (!first.ok) {
    if (first.errorLine == 0 || !first.rows.empty()) __builtin_trap();
    // The columns of an unknown header are shown to the user: valid text, a few of them, only then.
    const bool unknownHeader = first.errorKind == csv_phrases::ReadError::unknownHeader;
    if (unknownHeader ? first.columnsFound.empty() || first.columnsFound.size() > 9 : !first.columnsFound.empty())
      __builtin_trap();
    for (const auto& column : first.columnsFound)
      if (!csv_phrases::isValidUtf8(column)) __builtin_trap();
    return 0;
  }
  for (const auto& row : first.rows)
    if (!csv_phrases::isValidUtf8(row.group) || !csv_phrases::isValidUtf8(row.content)) __builtin_trap();
  const auto second = csv_phrases::read(csv_phrases::write(first.rows), nullptr);
  if (!second.ok || second.rows != first.rows) __builtin_trap();
  return 0;
}
