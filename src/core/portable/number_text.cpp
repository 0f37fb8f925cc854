/*
 * Reads the leading number of a setting text: an optional sign and digits, plus a point and more
 * digits in the fractional form, ignoring whatever follows. Doubles are cut into an int with
 * saturation instead of overflow.
 */
#include "core/portable/number_text.h"

#include <cmath>
#include <limits>

namespace number_text {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

long long leadingInteger(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  // Once the value reaches this limit, further digits are dropped, so value * 10 + 9 can never
  // pass the long long maximum.
  constexpr long long kLimit = std::numeric_limits<long long>::max() / 10 - 9;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    if (value < kLimit) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

double leadingNumber(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double value = 0;
  bool anyDigit = false;
  for (; i < text.size() && isDigit(text[i]); ++i, anyDigit = true) value = value * 10 + (text[i] - '0');
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && isDigit(text[i]); ++i, scale /= 10, anyDigit = true) value += (text[i] - '0') * scale;
  }
  // A lone sign or point gives 0; "-.5" counts its 5 and gives -0.5.
  if (!anyDigit) return 0;
  return negative ? -value : value;
}

int truncateToInt(double value) {
  if (std::isnan(value)) return 0;
  double cut = std::trunc(value);
  if (cut >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (cut <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(cut);
}

}  // namespace number_text
