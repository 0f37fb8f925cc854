#include "phraselist/portable/phrase_filter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Replies as a customer-service agent keeps them.
const std::vector<std::wstring> kPhrases = {
    L"您好，请问有什么可以帮您？",    // 0
    L"亲，已为您备注",                // 1
    L"退款已原路返回，请注意查收",    // 2
    L"您的快递已发货，请耐心等待",    // 3
    L"申请退款请提供订单号",          // 4
    L"VIP会员享受包邮",               // 5
    L"ＶＩＰ专属客服为您服务",        // 6
    L"银行卡还款成功",                // 7
    L"长时间没有收到货怎么办",        // 8
    L"重新发货",                      // 9
    L"店长推荐",                      // 10
    L"旅行箱已补发",                  // 11
    L"感谢您的支持😀",                // 12
    L"订单号：A1234",                 // 13
    L"快递小哥正在派送中",            // 14
    L"请问还有其他问题吗？",          // 15
    L"发票会在7个工作日内开出",       // 16
    L"退换货说明",                    // 17
    L"祝您生活顺利🎉",                // 18
    L"好评返现5元",                   // 19
    L"看客服回复",                    // 20
    L"编号AAB",                       // 21
};

struct Case {
  const wchar_t* query;
  std::vector<int> rows;
  friend void PrintTo(const Case& c, std::ostream* os) {
    *os << "query of " << std::wstring(c.query).size() << " units";
  }
};

class PhraseFilter : public ::testing::TestWithParam<Case> {};

TEST_P(PhraseFilter, FindsTheRowsInRankOrder) {
  static const phrase_filter::Index index(kPhrases);
  EXPECT_EQ(phrase_filter::filter(index, GetParam().query), GetParam().rows);
}

const std::vector<int> kAllRows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

INSTANTIATE_TEST_SUITE_P(
    CustomerServicePhrases, PhraseFilter,
    ::testing::Values(
        // Nothing typed, or only spaces: the whole list in order.
        Case{L"", kAllRows}, Case{L"  ", kAllRows},
        // Initials, full pinyin, mixes, any case, spaces between syllables.
        Case{L"tk", {2, 4}}, Case{L"tuikuan", {2, 4}}, Case{L"tuik", {2, 4}}, Case{L"tkuan", {2, 4}},
        Case{L"TuiKuan", {2, 4}}, Case{L"tui kuan", {2, 4}}, Case{L"fahuo", {3, 9}}, Case{L"kdxg", {14}},
        // A match begins at every character, also where one begun just before is still going: 看 starts "k"
        // that 客 does not go on with, but 客 starts its own (卡还 matches too: 还 also reads fu).
        Case{L"kf", {6, 7, 20}}, Case{L"ab", {21}},
        // Polyphones match by any reading: 长 chang/zhang, 行 xing/hang, 还 hai/huan, 重 zhong/chong.
        Case{L"chang", {8, 10}}, Case{L"zhang", {8, 10}}, Case{L"hang", {7, 11}}, Case{L"xing", {7, 11}},
        Case{L"hk", {7}}, Case{L"huankuan", {7}}, Case{L"haik", {7}}, Case{L"zhongxin", {9}},
        Case{L"chongxin", {9}},
        // ü typed as v or u.
        Case{L"lvx", {11}}, Case{L"luxing", {11}},
        // Latin letters and digits among Chinese, full-width letters as half-width ones.
        Case{L"vip", {5, 6}}, Case{L"ＶＩＰ", {5, 6}}, Case{L"viphy", {5}}, Case{L"vip会员", {5}},
        Case{L"1234", {13}}, Case{L"a12", {13}}, Case{L"5y", {19}},
        // Chinese typed as it is: the phrase that begins with it first.
        Case{L"请问", {15, 0}},
        // Emoji, alone or after initials.
        Case{L"😀", {12}}, Case{L"zc😀", {12}}, Case{L"🎉", {18}},
        // No match.
        Case{L"xyzq", {}}, Case{L"tkz", {}}, Case{L"😁", {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(PhraseFilterRank, StartThenOneKeyPerCharacterThenAnywhereEachInListOrder) {
  const phrase_filter::Index index({
      L"顺丰快递",      // 0: "kuai" + "d" inside
      L"单号：kuaidi",  // 1: typed letters inside, one per character
      L"快递已发出",    // 2: at the start
      L"已发快递",      // 3: "kuai" + "d" inside
      L"KuaiDi100查询", // 4: at the start
      L"退款",          // 5: no match
  });
  EXPECT_EQ(phrase_filter::filter(index, L"kuaid"), (std::vector<int>{2, 4, 1, 0, 3}));
}

TEST(PhraseFilterText, SurrogatePairsAreOneCharacterAndHalvesOnlyMatchThemselves) {
  const std::wstring loneHigh(1, static_cast<wchar_t>(0xD83D));
  const phrase_filter::Index index({
      L"A" + loneHigh + L"退款",  // 0: a broken pair stays one unmatched character
      L"😀退款",                  // 1
      L"𠀀",                      // 2: U+20000, read "he"
  });
  EXPECT_EQ(phrase_filter::filter(index, loneHigh), (std::vector<int>{0}));
  EXPECT_EQ(phrase_filter::filter(index, L"tk"), (std::vector<int>{0, 1}));
  EXPECT_EQ(phrase_filter::filter(index, L"😀t"), (std::vector<int>{1}));
  EXPECT_EQ(phrase_filter::filter(index, L"he"), (std::vector<int>{2}));
}

TEST(PhraseFilterText, AnEmptyIndexMatchesNothing) {
  const phrase_filter::Index empty;
  EXPECT_TRUE(phrase_filter::filter(empty, L"").empty());
  EXPECT_TRUE(phrase_filter::filter(empty, L"tk").empty());
}

}  // namespace
