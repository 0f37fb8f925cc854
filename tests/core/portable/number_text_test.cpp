/*
 * Checks that number_text reads only a number standing at the very start of a text, and that
 * truncateToInt cuts toward zero and clamps to the int range. Each Case pairs one text with the
 * results of both readers, and the parameterized suite runs every case through leadingInteger and
 * leadingNumber.
 */
#include "core/portable/number_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Case {
  const char* text;
  long long integer;
  double number;
  // Makes gtest show a failing case as its quoted text.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class NumberText : public ::testing::TestWithParam<Case> {};

TEST_P(NumberText, ReadsOnlyALeadingNumber) {
  const Case& c = GetParam();
  EXPECT_EQ(number_text::leadingInteger(c.text), c.integer);
  EXPECT_DOUBLE_EQ(number_text::leadingNumber(c.text), c.number);
}

// A leading space or a lone sign gives 0, and "+3" gives 3. ".5x" gives 0 as an integer but 0.5 as
// a number, because only leadingNumber takes a fraction. Cases are named by index because texts
// such as "" or "-" can't be test names.
INSTANTIATE_TEST_SUITE_P(SettingTexts, NumberText,
                         ::testing::Values(Case{"12abc", 12, 12}, Case{"-7", -7, -7}, Case{"2.9", 2, 2.9},
                                           Case{" 5", 0, 0}, Case{"", 0, 0}, Case{"abc", 0, 0}, Case{"+3", 3, 3},
                                           Case{"34", 34, 34}, Case{"-", 0, 0}, Case{".5x", 0, 0.5}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(NumberTextTruncate, CutsTowardZeroAndSaturates) {
  EXPECT_EQ(number_text::truncateToInt(2.9), 2);
  EXPECT_EQ(number_text::truncateToInt(-2.9), -2);
  EXPECT_EQ(number_text::truncateToInt(1e300), 2147483647);
  // 1e300 lies beyond int, so the results clamp to the ends of the range. The minimum is written
  // as -2147483647 - 1 because the literal 2147483648 doesn't fit in int.
  EXPECT_EQ(number_text::truncateToInt(-1e300), -2147483647 - 1);
}

}  // namespace
