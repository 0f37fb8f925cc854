#include "phraselist/portable/pinyin_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> readingsOf(char32_t codePoint) {
  std::vector<std::string> readings;
  for (uint16_t syllable : pinyin::syllablesOf(pinyin::readingSetOf(codePoint))) {
    readings.emplace_back(pinyin::syllableText(syllable));
  }
  return readings;
}

struct Case {
  char32_t codePoint;
  std::vector<std::string> readings;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << "U+" << std::hex << std::uppercase << unsigned(c.codePoint); }
};

class PinyinTable : public ::testing::TestWithParam<Case> {};

TEST_P(PinyinTable, GivesEveryTonelessReading) { EXPECT_EQ(readingsOf(GetParam().codePoint), GetParam().readings); }

// The edges of the dense block and of the sorted entries around it, polyphones, and readings that differ
// only in tone (女 nǚ, nǜ) or in ü (绿 lǜ, lù).
INSTANTIATE_TEST_SUITE_P(
    Characters, PinyinTable,
    ::testing::Values(Case{0x3400, {"qiu"}}, Case{0x4DB5, {"chi"}}, Case{0x4E00, {"yi"}}, Case{0x9FA5, {"yu"}},
                      Case{0x9FED, {"ni"}}, Case{0x3007, {"ling", "yuan", "xing"}}, Case{0x20000, {"he"}},
                      Case{U'长', {"zhang", "chang"}}, Case{U'绿', {"lv", "lu"}}, Case{U'女', {"nv", "ru"}},
                      Case{U'行', {"xing", "hang", "heng"}}, Case{U'A', {}}, Case{0x4DC0, {}}, Case{0x33FF, {}},
                      Case{0x10FFFF, {}}, Case{0xFFFFFFFF, {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(PinyinTableCoverage, NearlyEveryUnifiedIdeographHasAReading) {
  int withReading = 0, total = 0;
  for (char32_t c = 0x3400; c <= 0x9FFF; ++c) {
    if (c >= 0x4DC0 && c < 0x4E00) continue;  // the Yijing hexagram symbols between the two blocks
    ++total;
    withReading += pinyin::readingSetOf(c) != 0;
  }
  EXPECT_GT(withReading, total * 95 / 100) << withReading << " of " << total;
}

}  // namespace
