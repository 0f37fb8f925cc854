/*
 * Checks the phrase marks against one fixed moment, kSunday, so every expected date and time can
 * be written as a literal. Each Expand case gives a phrase and a clipboard text, and expects the
 * expanded text and where the caret should end, counted back from the end. The same case also
 * fixes what hasPlaceholders must answer. CaretSteps checks that counting unit on its own, and
 * Weekday changes only the weekday field to walk through the seven day names.
 */
#include "send/portable/placeholders.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// A Sunday afternoon with single-digit month, day and minute, so zero padding shows.
constexpr SendMoment kSunday{2026, 3, 8, 0, 14, 5};

struct ExpandCase {
  const char* name;
  std::wstring phrase;
  std::wstring clipboard;
  std::wstring text;
  // nullopt when the phrase has no caret mark; otherwise the caret steps from the end of the
  // expanded text. In CaretBeforeALineBreakAndAMark the text after the mark is 已发, then CR LF,
  // then A1, which is 2 + 1 + 2 = 5.
  std::optional<size_t> caretFromEnd;
};

// Lets gtest name a failing case by its name instead of dumping its wide strings.
void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.name; }

class Expand : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(Expand, ReplacesOnlyTheKnownMarks) {
  const ExpandCase& c = GetParam();
  const ExpandedPhrase got = expandPlaceholders(c.phrase, kSunday, c.clipboard);
  EXPECT_EQ(got.text, c.text);
  EXPECT_EQ(got.caretFromEnd, c.caretFromEnd);
  // hasPlaceholders must be true exactly when expansion changed something.
  // UnknownNamesStayAsWritten and UnclosedBrace contain braces and still expect false.
  EXPECT_EQ(hasPlaceholders(c.phrase), c.phrase != c.text || c.caretFromEnd.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Phrases, Expand,
    ::testing::Values(
        ExpandCase{"NoMarks", L"您好，请稍等", L"剪", L"您好，请稍等", std::nullopt},
        ExpandCase{"Empty", L"", L"剪", L"", std::nullopt},
        ExpandCase{"EveryName", L"{日期} {时间} {星期} [{剪贴板}]", L"单号 123", L"2026-03-08 14:05 星期日 [单号 123]",
                   std::nullopt},
        ExpandCase{"SeveralMarksOfOneName", L"{时间}-{时间}", L"", L"14:05-14:05", std::nullopt},
        ExpandCase{"UnknownNamesStayAsWritten", L"{名字} {日期 } {DATE} {} {剪贴}", L"x", L"{名字} {日期 } {DATE} {} {剪贴}",
                   std::nullopt},
        ExpandCase{"UnclosedBrace", L"到 {日期", L"", L"到 {日期", std::nullopt},
        ExpandCase{"StrayClosingBrace", L"}{日期}}", L"", L"}2026-03-08}", std::nullopt},
        ExpandCase{"NestedBraces", L"{{日期}}", L"", L"{2026-03-08}", std::nullopt},
        ExpandCase{"MarkInsideAnUnknownName", L"{a{时间}b}", L"", L"{a14:05b}", std::nullopt},
        ExpandCase{"EmptyClipboard", L"[{剪贴板}]", L"", L"[]", std::nullopt},
        ExpandCase{"ClipboardIsNotReadForMarks", L"{剪贴板}", L"{日期}{光标}", L"{日期}{光标}", std::nullopt},
        ExpandCase{"CaretAtTheEnd", L"您好{光标}", L"", L"您好", size_t{0}},
        ExpandCase{"CaretAtTheStart", L"{光标}您好", L"", L"您好", size_t{2}},
        ExpandCase{"CaretBeforeALineBreakAndAMark", L"订单{光标}已发\r\n{剪贴板}", L"A1", L"订单已发\r\nA1", size_t{5}},
        ExpandCase{"OnlyTheFirstCaretCounts", L"a{光标}b{光标}c", L"", L"abc", size_t{2}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StepsCase {
  std::wstring text;
  size_t steps;
};

TEST(CaretSteps, CountsWhatTheCaretMovesOverOnce) {
  const StepsCase cases[] = {
      {L"", 0},
      {L"abc", 3},
      {L"a\r\nb", 3},     // CR LF is one step
      {L"a\n\rb", 4},     // LF CR is two
      {L"\r\n\r\n", 2},
      {L"x\U0001F600", 2},  // a surrogate pair where wchar_t is 16 bits, one character elsewhere
      {L"退款", 2},
  };
  for (const StepsCase& c : cases) EXPECT_EQ(caretSteps(c.text), c.steps) << testing::PrintToString(c.text);
}

TEST(Weekday, EachDayHasItsChineseName) {
  const std::wstring names[] = {L"星期日", L"星期一", L"星期二", L"星期三", L"星期四", L"星期五", L"星期六"};
  for (int day = 0; day < 7; ++day) {
    // Starts from a copy of kSunday so that only the weekday differs; index 0 is expected to give
    // the Sunday name.
    SendMoment moment = kSunday;
    moment.weekday = day;
    EXPECT_EQ(expandPlaceholders(L"{星期}", moment, L"").text, names[day]);
  }
}

}  // namespace
