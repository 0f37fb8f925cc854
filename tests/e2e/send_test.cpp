// A phrase from the list into the chat window, as a user sends it: the list opened with the bar's button,
// a row pointed at and clicked, the phrase pasted with the chosen send key, and the user's clipboard and
// focus left as they were.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/phrase_store.h"
#include "core/text.h"
#include "e2e/support/clipboard.h"
#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/screenshot.h"

namespace e2e {
namespace {

const std::vector<std::string> kCtrlV{"down 17", "down 86", "up 17", "up 86"};
const std::vector<std::string> kEnter{"down 13", "up 13"};
const std::vector<std::string> kCtrlEnter{"down 17", "down 13", "up 17", "up 13"};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

size_t occurrences(const std::vector<std::string>& events, const std::string& event) {
  return static_cast<size_t>(std::count(events.begin(), events.end(), event));
}

// The program running on the seed phrases with the given settings, the chat window in front, the list open
// and the user's clipboard holding several formats.
class Sending : public EndToEnd {
 protected:
  void startWith(const std::vector<Setting>& settings) {
    prepareDataFolder(settings);
    ASSERT_NO_FATAL_FAILURE(startBoth());
    ASSERT_TRUE(seedClipboard());
    before_ = readClipboard();
    ASSERT_GE(before_.size(), 4u);
    mark_ = chat.mark();
    ASSERT_TRUE(tavolin.openListWithButton()) << "the list did not open";
    ASSERT_TRUE(waitUntil([&] { return tavolin.rowCount() == 4; }));
  }

  void expectUntouchedClipboardAndFocus() {
    EXPECT_TRUE(waitUntil([&] { return clipboardDifferences(before_, readClipboard()).empty(); }))
        << clipboardDifferences(before_, readClipboard());
    EXPECT_EQ(chat.focusLosses(mark_), std::vector<std::string>{});
    EXPECT_TRUE(chat.hasForegroundAndFocus());
  }

  std::vector<ClipboardFormat> before_;
  size_t mark_ = 0;
};

struct RuleCase {
  const char* name;
  const wchar_t* stored;
  std::vector<std::string> keys;  // what the chat window sees after the click
  std::wstring ending;            // what follows the phrase in the chat window's text
};

void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

class SendRule : public Sending, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(SendRule, PastesThePhraseWithItsKeyAndRestoresTheClipboard) {
  ASSERT_NO_FATAL_FAILURE((startWith({{L"设置", L"发送规则", GetParam().stored}})));
  ASSERT_TRUE(tavolin.hoverRow(1));
  EXPECT_TRUE(saveScreenshot(std::wstring(L"list_row2_highlighted_rule_") + GetParam().stored));
  const std::wstring phrase = seedPhrases()[1];
  ASSERT_TRUE(leftClick(centre(tavolin.rowRect(1))));

  EXPECT_TRUE(waitUntil([&] { return chat.text() == phrase + GetParam().ending; }))
      << "chat text: " << text::toUtf8(chat.text());
  EXPECT_TRUE(waitUntil([&] { return chat.keyEvents(mark_) == GetParam().keys; }))
      << ::testing::PrintToString(chat.keyEvents(mark_));
  EXPECT_TRUE(waitUntil([&] { return tavolin.shownList() == nullptr; })) << "the list stayed open";
  expectUntouchedClipboardAndFocus();

  // At the paste the clipboard offered the phrase as text and nothing of the user's, so a target that
  // prefers richer formats cannot paste the user's HTML instead.
  const std::vector<std::string> offers = chat.pasteOffers(mark_);
  ASSERT_EQ(offers.size(), 1u);
  const std::wstring withEnd = phrase + L'\0';
  const std::string unicode = "13:" + std::to_string(withEnd.size() * 2) + ":" + fnv1aHex(withEnd.data(), withEnd.size() * 2);
  EXPECT_NE(offers[0].find(unicode), std::string::npos) << offers[0];
  EXPECT_EQ(offers[0].find("HTML_Format"), std::string::npos) << offers[0];
  EXPECT_EQ(offers[0].find("TavolinTest_Private_Bytes"), std::string::npos) << offers[0];
}

INSTANTIATE_TEST_SUITE_P(Keys, SendRule,
                         ::testing::Values(RuleCase{"Nothing", L"0", kCtrlV, L""},
                                           RuleCase{"Enter", L"1", joined(kCtrlV, kEnter), L"\r\n"},
                                           RuleCase{"CtrlEnter", L"2", joined(kCtrlV, kCtrlEnter), L"\r\n"},
                                           RuleCase{"UnknownActsAsNothing", L"5", kCtrlV, L""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sending, ResidentListStaysOpenForTheNextPhrase) {
  ASSERT_NO_FATAL_FAILURE((startWith({{L"是否启用半悬浮", L"是否启用", L"1"}})));
  for (int row : {2, 0}) {
    ASSERT_TRUE(tavolin.hoverRow(row));
    ASSERT_TRUE(leftClick(centre(tavolin.rowRect(row))));
  }
  const std::wstring expected = seedPhrases()[2] + seedPhrases()[0];
  EXPECT_TRUE(waitUntil([&] { return chat.text() == expected; })) << "chat text: " << text::toUtf8(chat.text());
  EXPECT_NE(tavolin.shownList(), nullptr) << "the resident list hid itself";
  expectUntouchedClipboardAndFocus();
}

// A second click that arrives while the first send runs is handled inside it and sends its own phrase
// completely; the user's clipboard still comes back. Both clicks go out in one batch without pauses, so the
// second one is queued while the first send runs. The list hides after a send, so the second phrase can
// only arrive through a send nested in the first.
TEST_F(Sending, ClickDuringASendDeliversTheSecondPhraseCompletely) {
  ASSERT_NO_FATAL_FAILURE((startWith({{L"设置", L"发送规则", L"1"}})));
  ASSERT_TRUE(tavolin.hoverRow(0));
  const POINT second = centre(tavolin.rowRect(1));
  auto at = [](POINT p) { return std::to_wstring(p.x) + L" " + std::to_wstring(p.y); };
  ASSERT_TRUE(xdotool(L"mousedown 1 mouseup 1 mousemove " + at({second.x - 3, second.y}) + L" mousemove " + at(second) +
                      L" mousedown 1 mouseup 1"));

  EXPECT_TRUE(waitUntil([&] {
    const auto keys = chat.keyEvents(mark_);
    return occurrences(keys, "down 86") == 2 && occurrences(keys, "down 13") == 2;
  })) << ::testing::PrintToString(chat.keyEvents(mark_));
  EXPECT_TRUE(waitUntil([&] { return chat.text().find(seedPhrases()[1]) != std::wstring::npos; }))
      << "chat text: " << text::toUtf8(chat.text());
  EXPECT_TRUE(waitUntil([&] { return tavolin.shownList() == nullptr; })) << "the list stayed open";
  expectUntouchedClipboardAndFocus();
}

}  // namespace
}  // namespace e2e
