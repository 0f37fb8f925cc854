// The list's menu as a user works it: reorder mode with a dragged row that stays in its new place after a
// restart and through the settings window, deleting a row, and editing a row in the settings window.
#include <gtest/gtest.h>

#include "core/phrase_store.h"
#include "core/text.h"
#include "e2e/support/fixture.h"
#include "e2e/support/input.h"
#include "e2e/support/screenshot.h"
#include "settings/settings_ids.h"

namespace e2e {
namespace {

enum MenuItem { kReorderSwitch = 0, kEdit = 1, kDelete = 2 };

class ListMenu : public EndToEnd {
 protected:
  // Right click on a row, then a click on one of the menu's three items.
  bool chooseFromMenu(int row, MenuItem item) {
    HWND menu = nullptr;
    if (!tavolin.hoverRow(row) || !rightClick(centre(tavolin.rowRect(row))) ||
        !waitUntil([&] { return (menu = findTopWindow(tavolin.process().pid(), L"#32768")) != nullptr; }))
      return false;
    // Three text items of equal height fill the menu between its thin borders.
    const RECT r = windowRect(menu);
    if (!leftClick({(r.left + r.right) / 2, r.top + (r.bottom - r.top) * (2 * item + 1) / 6})) return false;
    return waitUntil([&] { return !IsWindowVisible(menu) || !IsWindow(menu); });
  }

  std::vector<std::wstring> rows() const {
    std::vector<std::wstring> texts;
    for (int row = 0; row < tavolin.rowCount(); ++row) texts.push_back(tavolin.rowText(row));
    return texts;
  }

  // A right click on the bar's surface opens the settings window.
  HWND openSettingsFromBar() {
    HWND settings = nullptr;
    if (!rightClick(tavolin.barSurface()) ||
        !waitUntil([&] { return (settings = findTopWindow(tavolin.process().pid(), L"TavolinSettings")) != nullptr; }) ||
        !waitUntil([&] { return IsWindowVisible(settings) != FALSE; }))
      return nullptr;
    return settings;
  }

  // Changes the phrase the settings window shows when it opens (the first of the list's order) to `text`
  // with its "修 改" button, answers the message that follows and closes the window with its close box.
  // The one place that knows how the settings window changes a phrase.
  bool changeFirstPhraseInSettings(HWND settings, const std::wstring& text) {
    if (!tavolin.showSettingsPage(settings, settings_pages::kPhrases)) return false;
    HWND editor = findControl(settings, settings_ids::kEditor);
    HWND modify = findControl(settings, settings_ids::kModify);
    if (!editor || !modify || !leftClick(centre(windowRect(editor)))) return false;
    SendMessageTimeoutW(editor, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 2000, nullptr);  // the typing replaces the phrase
    if (!xdotool(L"type --delay 20 '" + text + L"'") || !leftClick(centre(windowRect(modify)))) return false;
    HWND box = nullptr;
    if (!waitUntil([&] { return (box = findTopWindow(tavolin.process().pid(), L"#32770")) != nullptr; })) return false;
    waitUntil([&] { return GetForegroundWindow() == box; }, 5000);
    tapKey(VK_RETURN);
    if (!waitUntil([&] { return !IsWindow(box); })) return false;
    const POINT close = closeBoxOf(settings);
    return close.x >= 0 && leftClick(close) && waitUntil([&] { return !IsWindow(settings); });
  }
};

std::string printable(const std::vector<std::wstring>& texts) {
  std::string out;
  for (const auto& t : texts) out += "[" + text::toUtf8(t) + "] ";
  return out;
}

// Reorder mode ends through the menu's "结束排序", or by hiding the list with F4; either way the order is saved.
enum class Ending { kMenu, kF4 };

void PrintTo(Ending ending, std::ostream* out) { *out << (ending == Ending::kMenu ? "menu" : "F4"); }

class Reorder : public ListMenu, public ::testing::WithParamInterface<Ending> {};

TEST_P(Reorder, RowDraggedInReorderModeKeepsItsPlaceAfterARestart) {
  prepareDataFolder({});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  const auto& seeds = seedPhrases();
  ASSERT_TRUE(tavolin.openListWithButton());
  ASSERT_TRUE(chooseFromMenu(0, kReorderSwitch));
  EXPECT_TRUE(waitUntil([&] { return chat.hasForegroundAndFocus(); })) << "the menu kept the foreground";

  const size_t mark = chat.mark();
  ASSERT_TRUE(tavolin.hoverRow(1));
  ASSERT_TRUE(leftClick(centre(tavolin.rowRect(1))));
  ASSERT_TRUE(tavolin.hoverRow(0));
  ASSERT_TRUE(leftDrag(centre(tavolin.rowRect(0)), centre(tavolin.rowRect(2))));
  const std::vector<std::wstring> moved{seeds[1], seeds[2], seeds[0], seeds[3]};
  EXPECT_TRUE(waitUntil([&] { return rows() == moved; })) << printable(rows());
  EXPECT_EQ(chat.keyEvents(mark), std::vector<std::string>{}) << "a click in reorder mode sent something";
  EXPECT_EQ(chat.text(), L"");
  EXPECT_EQ(storedPhrases(), seeds) << "the store changed before reorder mode ended";

  if (GetParam() == Ending::kMenu) {
    ASSERT_TRUE(chooseFromMenu(3, kReorderSwitch));
  } else {
    tapKey(VK_F4);
    ASSERT_TRUE(waitUntil([&] { return tavolin.shownList() == nullptr; }));
  }
  EXPECT_TRUE(waitUntil([&] { return storedPhrases() == moved; })) << printable(storedPhrases());

  ASSERT_TRUE(tavolin.start()) << "the program did not start again";
  ASSERT_TRUE(chat.takeForeground());
  ASSERT_TRUE(tavolin.openListWithButton());
  EXPECT_TRUE(waitUntil([&] { return rows() == moved; })) << printable(rows());
}

INSTANTIATE_TEST_SUITE_P(Endings, Reorder, ::testing::Values(Ending::kMenu, Ending::kF4),
                         [](const auto& info) { return info.param == Ending::kMenu ? "Menu" : "F4"; });

// Rows dragged in reorder mode keep their places when the settings window is opened from the bar (which hides
// the list and so ends reorder mode) and a phrase is changed there, whose closing refills the list.
TEST_F(ListMenu, DragsSurviveTheSettingsWindowAndAPhraseChangedThere) {
  prepareDataFolder({});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  const auto& seeds = seedPhrases();
  ASSERT_TRUE(tavolin.openListWithButton());
  ASSERT_TRUE(chooseFromMenu(0, kReorderSwitch));
  ASSERT_TRUE(tavolin.hoverRow(0));
  ASSERT_TRUE(leftDrag(centre(tavolin.rowRect(0)), centre(tavolin.rowRect(2))));
  ASSERT_TRUE(waitUntil([&] { return rows() == std::vector<std::wstring>{seeds[1], seeds[2], seeds[0], seeds[3]}; }))
      << printable(rows());

  HWND settings = openSettingsFromBar();
  ASSERT_NE(settings, nullptr) << "the settings window did not open";
  EXPECT_TRUE(waitUntil([&] { return tavolin.shownList() == nullptr; })) << "the list stayed open";
  const std::wstring changed = L"Changed in the settings";
  ASSERT_TRUE(changeFirstPhraseInSettings(settings, changed));
  const std::vector<std::wstring> expected{changed, seeds[2], seeds[0], seeds[3]};
  EXPECT_TRUE(waitUntil([&] { return storedPhrases() == expected; })) << printable(storedPhrases());

  ASSERT_TRUE(chat.takeForeground());
  ASSERT_TRUE(tavolin.openListWithButton());
  EXPECT_TRUE(waitUntil([&] { return rows() == expected; })) << printable(rows());
  EXPECT_TRUE(saveScreenshot(L"reorder_kept_through_settings"));
}

TEST_F(ListMenu, DeleteRemovesTheRowAndEditOpensTheSettingsAtThatPhrase) {
  prepareDataFolder({});
  ASSERT_NO_FATAL_FAILURE(startBoth());
  const auto& seeds = seedPhrases();
  ASSERT_TRUE(tavolin.openListWithButton());
  const LONG fourRowsHigh = windowRect(tavolin.shownList()).bottom - windowRect(tavolin.shownList()).top;

  ASSERT_TRUE(chooseFromMenu(1, kDelete));
  const std::vector<std::wstring> left{seeds[0], seeds[2], seeds[3]};
  EXPECT_TRUE(waitUntil([&] { return rows() == left; })) << printable(rows());
  EXPECT_EQ(storedPhrases(), left);
  ASSERT_NE(tavolin.shownList(), nullptr) << "the list hid after deleting";
  const RECT shrunk = windowRect(tavolin.shownList());
  EXPECT_EQ(shrunk.bottom - shrunk.top, fourRowsHigh - 23);
  EXPECT_EQ(shrunk.bottom, tavolin.barRect().top);

  ASSERT_TRUE(chooseFromMenu(2, kEdit));
  HWND settings = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (settings = findTopWindow(tavolin.process().pid(), L"TavolinSettings")) != nullptr; }));
  HWND numbers = findControl(settings, settings_ids::kNumberList);
  HWND editor = findControl(settings, settings_ids::kEditor);
  EXPECT_TRUE(waitUntil([&] { return SendMessageW(numbers, CB_GETCURSEL, 0, 0) == 2; })) << "entry 3 is not chosen";
  wchar_t shown[1024] = {};
  SendMessageTimeoutW(editor, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(shown), SMTO_ABORTIFHUNG, 5000, nullptr);
  EXPECT_EQ(std::wstring(shown), seeds[3]);
  EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == settings; })) << "the settings window opened inactive";
  EXPECT_TRUE(waitUntil([&] { return tavolin.shownList() == nullptr; })) << "the list stayed open";
  EXPECT_TRUE(saveScreenshot(L"settings_at_entry_3"));
}

}  // namespace
}  // namespace e2e
