#pragma once
#include <string_view>

// How stored setting texts become numbers: only a leading number counts, anything else reads as 0.
namespace number_text {

// The leading decimal integer (optional sign, then digits); 0 when the text does not begin with one.
long long leadingInteger(std::string_view text);

// The leading decimal number with an optional fraction ("2.9", "-.5"); 0 when there is none.
double leadingNumber(std::string_view text);

// Cuts a number toward zero into a 32-bit integer, saturating at the limits.
int truncateToInt(double value);

}  // namespace number_text
