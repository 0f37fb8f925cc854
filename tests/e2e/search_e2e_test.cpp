// Finding a phrase by typing while the chat window keeps the foreground and the focus: the list opened with
// F4 takes the typed keys, its matches are chosen with Enter or a digit, Esc clears and hides, and afterwards
// the keys belong to the chat window again.
#include <gtest/gtest.h>

#include "core/phrase_store.h"
#include "core/text.h"
#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/screenshot.h"

namespace e2e {
namespace {

const std::vector<std::string> kCtrlV{"down 17", "down 86", "up 17", "up 86"};

// Every key pressed and released, in one batch, as the user's keyboard gives them.
void typeKeys(const std::vector<WORD>& keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    inputs.push_back(keyInput(key, false));
    inputs.push_back(keyInput(key, true));
  }
  sendKeys(inputs);
}

class Search : public EndToEnd {
 protected:
  // The seed phrases, nothing pressed after the paste (so the chat shows exactly what was pasted), the list
  // opened with F4 over the chat window.
  void openWithF4(const std::vector<Setting>& more = {}) {
    std::vector<Setting> settings = {{L"设置", L"发送规则", L"0"}};
    settings.insert(settings.end(), more.begin(), more.end());
    prepareDataFolder(settings);
    ASSERT_NO_FATAL_FAILURE(startBoth());
    mark_ = chat.mark();
    tapKey(VK_F4);
    ASSERT_TRUE(waitUntil([&] { return tavolin.shownList() != nullptr; })) << "F4 did not open the list";
    ASSERT_TRUE(waitUntil([&] { return tavolin.rowCount() == 4; }));
  }

  // The rows the list shows, as its control gives them out.
  std::vector<std::wstring> rows() const {
    std::vector<std::wstring> texts;
    for (int row = 0; row < tavolin.rowCount(); ++row) texts.push_back(tavolin.rowText(row));
    return texts;
  }

  bool showsRows(const std::vector<std::wstring>& expected) const {
    return waitUntil([&] { return tavolin.shownList() && rows() == expected; });
  }

  // The keys the chat window saw since F4, without F4's own release (its press is the hotkey's).
  std::vector<std::string> chatKeys() const {
    std::vector<std::string> keys = chat.keyEvents(mark_);
    std::erase(keys, std::string("up 115"));
    return keys;
  }

  void expectChatKeptForegroundAndFocus() {
    EXPECT_EQ(chat.focusLosses(mark_), std::vector<std::string>{});
    EXPECT_TRUE(chat.hasForegroundAndFocus());
  }

  size_t mark_ = 0;
};

std::string printable(const std::vector<std::wstring>& texts) {
  std::string out;
  for (const auto& t : texts) out += "[" + text::toUtf8(t) + "] ";
  return out;
}

// 排序模式 by its initials; the chat window receives the phrase and nothing of what was typed, not even a
// key's release.
TEST_F(Search, InitialsAndEnterSendTheMatchAndNoTypedKeyReachesTheChat) {
  ASSERT_NO_FATAL_FAILURE(openWithF4());
  EXPECT_TRUE(saveScreenshot(L"search_hint"));
  typeKeys({'P', 'X', 'M', 'S'});
  ASSERT_TRUE(showsRows({seedPhrases()[2]})) << printable(rows());
  EXPECT_TRUE(saveScreenshot(L"search_query_pxms"));
  typeKeys({VK_RETURN});
  EXPECT_TRUE(waitUntil([&] { return chat.text() == seedPhrases()[2]; })) << "chat text: " << text::toUtf8(chat.text());
  EXPECT_TRUE(waitUntil([&] { return tavolin.shownList() == nullptr; })) << "the list stayed open";
  EXPECT_TRUE(waitUntil([&] { return chatKeys() == kCtrlV; })) << ::testing::PrintToString(chatKeys());
  expectChatKeptForegroundAndFocus();
}

// Keys from the X server (as from a physical keyboard) are taken the same way.
TEST_F(Search, KeysThroughTheXServerAreTakenToo) {
  ASSERT_NO_FATAL_FAILURE(openWithF4());
  ASSERT_TRUE(xdotool(L"key --delay 30 p x m s Return"));
  EXPECT_TRUE(waitUntil([&] { return chat.text() == seedPhrases()[2]; })) << "chat text: " << text::toUtf8(chat.text());
  EXPECT_TRUE(waitUntil([&] { return chatKeys() == kCtrlV; })) << ::testing::PrintToString(chatKeys());
  expectChatKeptForegroundAndFocus();
}

// 鼠标 is in three phrases; they are numbered in the list, and 2 sends the second of them.
TEST_F(Search, ADigitSendsThatRowOfTheMatches) {
  ASSERT_NO_FATAL_FAILURE(openWithF4());
  typeKeys({'S', 'B'});
  ASSERT_TRUE(showsRows({seedPhrases()[1], seedPhrases()[2], seedPhrases()[3]})) << printable(rows());
  EXPECT_TRUE(saveScreenshot(L"search_numbered_rows_sb"));
  typeKeys({'2'});
  EXPECT_TRUE(waitUntil([&] { return chat.text() == seedPhrases()[2]; })) << "chat text: " << text::toUtf8(chat.text());
  EXPECT_TRUE(waitUntil([&] { return chatKeys() == kCtrlV; })) << ::testing::PrintToString(chatKeys());
  expectChatKeptForegroundAndFocus();
}

// A query without a match, Esc clears it, a second Esc hides the list; the letters typed next are the chat's.
TEST_F(Search, EscTwiceHidesTheListAndTheNextLettersReachTheChat) {
  ASSERT_NO_FATAL_FAILURE(openWithF4());
  typeKeys({'Q', 'Q', 'Q'});
  ASSERT_TRUE(showsRows({})) << printable(rows());
  EXPECT_TRUE(saveScreenshot(L"search_no_match_qqq"));
  typeKeys({VK_ESCAPE});
  EXPECT_TRUE(showsRows(seedPhrases())) << "Esc did not clear the query: " << printable(rows());
  typeKeys({VK_ESCAPE});
  EXPECT_TRUE(waitUntil([&] { return tavolin.shownList() == nullptr; })) << "the second Esc did not hide the list";
  EXPECT_EQ(chatKeys(), std::vector<std::string>{});
  typeKeys({'A', 'B'});
  EXPECT_TRUE(waitUntil([&] { return chat.text() == L"ab"; })) << "chat text: " << text::toUtf8(chat.text());
  expectChatKeptForegroundAndFocus();
}

// A resident list stays after the send, but it no longer takes the keys: the user goes on typing in the chat.
TEST_F(Search, AfterASendFromAResidentListTheLettersReachTheChat) {
  ASSERT_NO_FATAL_FAILURE(openWithF4({{L"是否启用半悬浮", L"是否启用", L"1"}}));
  typeKeys({'T', 'P'});  // 图片
  ASSERT_TRUE(showsRows({seedPhrases()[3]})) << printable(rows());
  typeKeys({VK_RETURN});
  EXPECT_TRUE(waitUntil([&] { return chat.text() == seedPhrases()[3]; })) << "chat text: " << text::toUtf8(chat.text());
  EXPECT_TRUE(showsRows(seedPhrases())) << "the resident list should show every row again: " << printable(rows());
  EXPECT_TRUE(saveScreenshot(L"search_resident_after_send"));
  typeKeys({'O', 'K'});
  EXPECT_TRUE(waitUntil([&] { return chat.text() == seedPhrases()[3] + L"ok"; })) << "chat text: " << text::toUtf8(chat.text());
  EXPECT_NE(tavolin.shownList(), nullptr) << "the resident list hid itself";
  expectChatKeptForegroundAndFocus();
}

}  // namespace
}  // namespace e2e
